/*
 * Cuts an address at "://", then at the first slash or question mark, then at the port's colon,
 * and refuses it at the first part that breaks a rule. The host is stored without IPv6 brackets,
 * and text() puts them back.
 */
#include "online/Url.h"

#include <cctype>

namespace vantrel {

std::optional<Url> Url::parse(const std::string& text) {
    auto sep = text.find("://");
    if (sep == std::string::npos || sep == 0) return std::nullopt;
    Url u;
    for (char c : text.substr(0, sep)) u.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string rest = text.substr(sep + 3);
    auto slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    u.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (!u.target.empty() && u.target[0] == '?') u.target = "/" + u.target;
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    if (authority[0] == '[') {  // [v6]:port
        auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        u.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            u.port = authority.substr(close + 2);
        }
    } else {
        // Without a colon rfind gives npos, and substr(0, npos) keeps the whole authority as the
        // host.
        auto colon = authority.rfind(':');
        u.host = authority.substr(0, colon);
        if (colon != std::string::npos) u.port = authority.substr(colon + 1);
    }
    if (u.host.empty()) return std::nullopt;
    // Brackets only enclose a whole IPv6 host: one inside a host would make the address's text
    // form read back as another address.
    for (char c : u.host)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '/' || c == '\\' || c == '[' || c == ']') return std::nullopt;
    if (u.port.empty()) u.port = u.scheme == "wss" || u.scheme == "https" ? "443" : "80";
    for (char c : u.port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Only digits are left here and the length is tested first, so stoi can neither throw nor
    // overflow. "65535" passes; "65536" and "0" do not.
    if (u.port.size() > 5 || std::stoi(u.port) > 65535 || std::stoi(u.port) == 0) return std::nullopt;
    return u;
}

std::string Url::text() const {
    bool v6 = host.find(':') != std::string::npos;
    return scheme + "://" + (v6 ? "[" + host + "]" : host) + ":" + port + target;
}

}  // namespace vantrel
