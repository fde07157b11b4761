#include "store/SaveFile.h"

#include <cctype>
#include <string_view>

#include "BuildSettings.h"
#include "core/Helpers.h"
#include "engine/base/JsonDepth.h"
#include "engine/platform/Log.h"

namespace vantrel {
namespace {

// The same in every build that must read the same files; it comes from the build settings
// and is never logged.
constexpr const char* kSalt = VANTREL_SAVE_SALT;
static_assert(std::char_traits<char>::length(VANTREL_SAVE_SALT) == 32, "VANTREL_SAVE_SALT must have 32 characters");

// Reads `prefix`, then characters of `allowed` up to the closing quote.
bool takeString(std::string_view& text, std::string_view prefix, bool (*allowed)(char), std::string_view& out) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    size_t n = 0;
    while (n < text.size() && allowed(text[n])) ++n;
    if (n == text.size() || text[n] != '"') return false;
    out = text.substr(0, n);
    text.remove_prefix(n + 1);
    return true;
}

bool isBase64(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '='; }
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The files this store writes have exactly this shape, whose strings need no unescaping; they
// are read without the general parser, which would copy the long "d" text a byte at a time.
// Any other text, valid JSON or not, goes through the parser.
bool splitOwnFormat(const std::string& file, std::string_view& d, std::string_view& s) {
    std::string_view text(file);
    return takeString(text, "{\"v\":1,\"d\":\"", isBase64, d) && takeString(text, ",\"s\":\"", isHex, s) && text == "}";
}

}  // namespace

std::string SaveFile::sign(std::string_view data) {
    std::string salted;
    salted.reserve(data.size() + 32);
    salted.append(data).append(kSalt);
    return Helpers::MD5(salted);
}

std::string SaveFile::encode(const Value& document) {
    // Text that is not valid UTF-8 is written with replacement characters rather than failing.
    return wrap(document.dump(-1, ' ', false, Value::error_handler_t::replace));
}

std::string SaveFile::wrap(const std::string& documentJson) {
    const std::string d = Helpers::Base64Encode(documentJson);
    // Base64 and hexadecimal need no escaping, so the wrapper is written directly.
    std::string out;
    out.reserve(d.size() + 64);
    out += "{\"v\":";
    out += std::to_string(Version);
    out += ",\"d\":\"";
    out += d;
    out += "\",\"s\":\"";
    out += sign(d);
    out += "\"}";
    return out;
}

std::optional<Value> SaveFile::decode(const std::string& text, const std::string& source) {
    std::string_view ownD, ownS;
    if (splitOwnFormat(text, ownD, ownS)) return decodeData(ownD, ownS);
    std::string error;
    auto parsed = json::parseOutside<Value>(text, &error);
    if (!parsed) {
        Debug::logError(source.empty() ? error : source + ": " + error);
        return std::nullopt;
    }
    const Value& file = *parsed;
    if (!file.is_object() || !file.contains("v") || !file.contains("s") || !file.contains("d")) return std::nullopt;
    // A version this build does not write is a file it cannot vouch for: refused like a damaged
    // one. The present version's signature covers only "d" (its files must keep loading), so the
    // version is held to by this check rather than by the digest.
    const Value& v = file["v"];
    if (!v.is_number_integer() || v.get<int64_t>() != Version) return std::nullopt;
    const Value& d = file["d"];
    const Value& s = file["s"];
    if (!d.is_string() || !s.is_string()) return std::nullopt;
    return decodeData(d.get_ref<const std::string&>(), s.get_ref<const std::string&>());
}

std::optional<Value> SaveFile::decodeData(std::string_view data, std::string_view signature) {
    if (sign(data) != signature) return std::nullopt;
    std::string inner;
    try {
        inner = Helpers::Base64Decode(data);
    } catch (const std::exception&) {
        return std::nullopt;  // not Base64
    }
    auto document = json::parseOutside<Value>(inner);
    if (!document || !document->is_object()) return std::nullopt;  // not JSON inside, or too deep
    return document;
}

}  // namespace vantrel
