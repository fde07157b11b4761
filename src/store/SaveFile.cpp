#include "store/SaveFile.h"

#include "BuildSettings.h"
#include "core/Helpers.h"
#include "engine/Log.h"

namespace vantrel {
namespace {

// The same in every build that must read the same files; it comes from the build settings
// and is never logged.
constexpr const char* kSalt = VANTREL_SAVE_SALT;
static_assert(std::char_traits<char>::length(VANTREL_SAVE_SALT) == 32, "VANTREL_SAVE_SALT must have 32 characters");

}  // namespace

std::string SaveFile::sign(const std::string& data) { return Helpers::MD5(data + kSalt); }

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
    Value file;
    try {
        file = Value::parse(text);
    } catch (const Value::parse_error& e) {
        Debug::logError(source.empty() ? std::string(e.what()) : source + ": " + e.what());
        return std::nullopt;
    }
    if (!file.is_object() || !file.contains("v") || !file.contains("s") || !file.contains("d")) return std::nullopt;
    const Value& d = file["d"];
    const Value& s = file["s"];
    if (!d.is_string() || !s.is_string()) return std::nullopt;
    const std::string& data = d.get_ref<const std::string&>();
    if (sign(data) != s.get_ref<const std::string&>()) return std::nullopt;
    try {
        Value document = Value::parse(Helpers::Base64Decode(data));
        if (!document.is_object()) return std::nullopt;
        return document;
    } catch (const std::exception&) {
        return std::nullopt;  // not Base64, or not JSON inside
    }
}

}  // namespace vantrel
