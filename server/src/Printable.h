#pragma once
// Client text made safe for a log line or a terminal: control characters (C0, DEL, C1), the
// bidirectional overrides and bytes that are not UTF-8 escaped, cut to a length at a character
// boundary, so a request cannot forge log lines, reorder what a terminal shows, or flood the log.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel::server {

std::string printable(std::string_view text, std::size_t maxBytes = 80);

}  // namespace vantrel::server
