#pragma once
// Client text made safe for a log line or a terminal: control characters escaped, cut to a
// length, so a request cannot forge log lines or flood the log with one field.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel::server {

std::string printable(std::string_view text, std::size_t maxBytes = 80);

}  // namespace vantrel::server
