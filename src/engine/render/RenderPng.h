#pragma once
// The PNG encoder of screenshots: RGBA rows, top first, into the bytes of a PNG file.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace vantrel {

// False when this build has no compressor or the compressor fails. Large pictures are
// compressed in horizontal strips on several threads (one zlib stream, as pigz makes).
bool encodePNG(const std::vector<uint8_t>& rgba, glm::ivec2 size, std::string& out);

}  // namespace vantrel
