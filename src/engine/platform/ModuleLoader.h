#pragma once
// Shared libraries the game opens on first need (the video codec, the HTTP transfer), so that a
// start that never needs them does not pay for loading them and what they link.

#include <functional>
#include <string>
#include <vector>

namespace vantrel {

// `fileName` in the folder of the running executable: where an installed game keeps its modules.
std::string besideExecutable(const char* fileName);

// Opens the first of `paths` that loads and whose exported function `entry` is taken by
// `accept`, and keeps it loaded for the rest of the process; returns that function, or null.
// `why` gathers, path by path, why each one tried was not taken; `what` names the module in it
// ("a video codec").
void* loadModuleEntry(const std::vector<std::string>& paths, const char* entry, const char* what,
                      const std::function<bool(void*)>& accept, std::string& why);

}  // namespace vantrel
