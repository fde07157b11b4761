#pragma once
// A parsed ws:// or wss:// address.

#include <optional>
#include <string>

namespace vantrel {

struct Url {
    std::string scheme;  // lower case
    std::string host;
    std::string port;    // always set: the scheme's default when the text has none
    std::string target;  // path and query, at least "/"

    // Nothing when the text is not scheme://host[:port][/path].
    static std::optional<Url> parse(const std::string& text);
    bool secure() const { return scheme == "wss"; }
    std::string text() const;
};

}  // namespace vantrel
