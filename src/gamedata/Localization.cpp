#include "gamedata/Localization.h"

#include <cctype>
#include <utility>

#include "core/Helpers.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/SystemInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "gamedata/TypeSelect.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kLocalizationResets = ResetRegistry::add("Localization", [] {
    Localization::ResetStatics();
});
namespace {

// Two-letter device language -> the code the translations are keyed by. Several differ from
// the usual ones ("by" for Belarusian, "iw" for Hebrew, "in" for Indonesian, "sh" for
// Serbo-Croatian); languages not listed read as English.
const std::pair<const char*, const char*> kLanguageCodes[] = {
    {"af", "af"}, {"ar", "ar"}, {"eu", "eu"}, {"be", "by"}, {"by", "by"}, {"bg", "bg"}, {"ca", "ca"},
    {"cs", "cs"}, {"da", "da"}, {"nl", "nl"}, {"et", "et"}, {"fo", "fo"}, {"fi", "fi"}, {"fr", "fr"},
    {"de", "de"}, {"el", "el"}, {"he", "iw"}, {"iw", "iw"}, {"hu", "hu"}, {"is", "is"}, {"id", "in"},
    {"in", "in"}, {"it", "it"}, {"ja", "ja"}, {"ko", "ko"}, {"lv", "lv"}, {"lt", "lt"}, {"no", "no"},
    {"nb", "no"}, {"nn", "no"}, {"pl", "pl"}, {"pt", "pt"}, {"ro", "ro"}, {"ru", "ru"}, {"sh", "sh"},
    {"sr", "sh"}, {"hr", "sh"}, {"bs", "sh"}, {"sk", "sk"}, {"sl", "sl"}, {"es", "es"}, {"sv", "sv"},
    {"th", "th"}, {"tr", "tr"}, {"uk", "uk"}, {"vi", "vi"}, {"en", "en"}};

// The last duration asked for and its text.
struct LastDuration {
    int seconds = -1;
    int parts = -1;
    std::string text;
} gLastDuration;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 become where char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "{index[,alignment][:format]}" starting at text[open]; the format part is not applied.
bool parsePlaceholder(const std::string& text, size_t open, size_t& index, int& alignment, size_t& close) {
    size_t i = open + 1;
    size_t digits = 0;
    index = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // At most six digits are taken, so the index stays below 1000000 and cannot overflow; a
        // longer number makes the braces plain text.
        if (++digits > 6) return false;
        index = index * 10 + static_cast<size_t>(text[i] - '0');
        ++i;
    }
    if (digits == 0) return false;
    alignment = 0;
    // In "{0,-8}" the index is 0 and the alignment -8. A comma without digits after it is
    // rejected, and three digits at most keep the padding below 1000.
    if (i < text.size() && text[i] == ',') {
        ++i;
        bool negative = i < text.size() && text[i] == '-';
        if (negative) ++i;
        size_t alignDigits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            if (++alignDigits > 3) return false;
            alignment = alignment * 10 + (text[i] - '0');
            ++i;
        }
        if (alignDigits == 0) return false;
        if (negative) alignment = -alignment;
    }
    if (i < text.size() && text[i] == ':') {
        while (i < text.size() && text[i] != '}') ++i;
    }
    // The outputs only count when this returns true; index and alignment may already have been
    // changed on a failed parse.
    if (i >= text.size() || text[i] != '}') return false;
    close = i;
    return true;
}

// A positive alignment pads on the left and a negative one on the right: "42" with 5 gives three
// spaces and then 42. Longer text is never cut.
std::string aligned(std::string s, int alignment) {
    size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    if (s.size() >= width) return s;
    std::string pad(width - s.size(), ' ');
    return alignment < 0 ? s + pad : pad + s;
}

}  // namespace

std::string Localization::LanguageCodeFor(const std::string& systemLanguageCode) {
    std::string code = lower(systemLanguageCode);
    // Everything after the first separator counts as the region, so "zh-Hant-HK" splits into "zh"
    // and "hant-hk". Without a separator the whole code is the language.
    size_t cut = code.find_first_of("_-.@");
    std::string language = code.substr(0, cut);
    std::string region = cut == std::string::npos ? "" : code.substr(cut + 1);
    if (language == "zh") {
        // Chinese is settled before the table because it alone depends on the region: "zh_TW"
        // gives "zh-TW", while "zh" or "zh-Hans" gives "zh-CN". Region prefixes are compared in
        // lower case, as the code was lowered above.
        bool traditional = region.rfind("tw", 0) == 0 || region.rfind("hk", 0) == 0 || region.rfind("mo", 0) == 0 ||
                           region.rfind("hant", 0) == 0;
        return traditional ? "zh-TW" : "zh-CN";
    }
    for (auto& [from, to] : kLanguageCodes)
        if (language == from) return to;
    return "en";
}

const std::string& Localization::Language() {
    if (!sKnownLanguage) sKnownLanguage = LanguageCodeFor(SystemInfo::systemLanguageCode());
    return *sKnownLanguage;
}

void Localization::BuildDatabase() {
    // The map exists from here on even when the table does not, so Get does not try to build it
    // again. When two rows share a key, the later row wins.
    sDatabase.emplace();
    if (!TypeSelect::Exists("localizations")) return;
    for (auto& entry : *TypeSelect::Select("localizations")) {
        const Value* key = entry.row->raw("key");
        const Value* translations = entry.row->raw("translations");
        if (key && translations) (*sDatabase)[toText(*key)] = *translations;
    }
}

namespace {
// The translation of a row's map for `language`, else its English one; null without either.
const Value* pick(const Localization::Database& db, const std::string& key, const std::string& language) {
    auto found = db.find(key);
    if (found == db.end() || !found->second.is_object()) return nullptr;
    const Value& translations = found->second;
    auto it = translations.find(language);
    if (it == translations.end()) it = translations.find("en");
    return it == translations.end() ? nullptr : &*it;
}
}  // namespace

const Localization::Database& Localization::Shipped() {
    if (sShipped) return *sShipped;
    sShipped.emplace();
    auto text = Resources::loadText("typeData");
    if (!text) return *sShipped;
    try {
        Value doc = Value::parse(*text);
        const Value* table = doc.contains("data") ? &doc["data"] : nullptr;
        if (table && table->contains("localizations") && (*table)["localizations"].is_object())
            for (auto& [id, row] : (*table)["localizations"].items())
                if (row.is_object() && row.contains("key") && row.contains("translations"))
                    (*sShipped)[toText(row["key"])] = row["translations"];
    } catch (const std::exception&) {
        // A damaged embedded copy adds nothing; the key shows as it is.
    }
    return *sShipped;
}

const Value* Localization::Lookup(const std::string& key) {
    if (!sDatabase) BuildDatabase();
    if (const Value* text = pick(*sDatabase, key, Language())) return text;
    // Game data that lacks the text (served data without the table, an older table) falls
    // back to the texts the game shipped with, before the key itself would show.
    return pick(Shipped(), key, Language());
}

std::string Localization::Get(const std::string& key, const std::vector<Value>& p) {
    const Value* text = Lookup(key);
    return text ? Format(toText(*text), p) : key;
}

bool Localization::IsKnownLanguage(const std::string& code) {
    std::string language = lower(code.substr(0, code.find_first_of("_-.@")));
    if (language == "zh") return true;
    for (auto& [from, to] : kLanguageCodes)
        if (language == from) return true;
    return false;
}

std::string Localization::Amount(double amount, bool padded) {
    SigFigNumber number = Helpers::SigFigs(static_cast<float>(amount));
    std::string text = padded ? number.ToStringPadded() : number.ToString();
    const Value* mark = Lookup("number.decimal_mark");
    if (!mark) return text;
    std::string replacement = toText(*mark);
    size_t dot = text.find('.');
    if (dot != std::string::npos && replacement != ".") text.replace(dot, 1, replacement);
    return text;
}

std::string Localization::Duration(int seconds, int parts) {
    auto& [lastSeconds, lastParts, last] = gLastDuration;
    if (seconds == lastSeconds && parts == lastParts) return last;
    lastSeconds = seconds;
    lastParts = parts;
    const Value* unit[4] = {Lookup("time.days"), Lookup("time.hours"), Lookup("time.minutes"), Lookup("time.seconds")};
    if (!unit[0] || !unit[1] || !unit[2] || !unit[3]) return last = Helpers::TimeToHuman(seconds, parts);
    const Value* separator = Lookup("time.separator");
    std::string join = separator ? toText(*separator) : " ";
    if (seconds <= 0) return last = Format(toText(*unit[3]), {Value(0)});
    const int amounts[4] = {seconds / 86400, seconds % 86400 / 3600, seconds % 3600 / 60, seconds % 60};
    std::string out;
    int shown = 0;
    for (int i = 0; i < 4 && shown < parts; ++i) {
        if (amounts[i] == 0) continue;
        if (shown++ > 0) out += join;
        out += Format(toText(*unit[i]), {Value(amounts[i])});
    }
    return last = out;
}

std::string Localization::Format(const std::string& text, const std::vector<Value>& p) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and not as
        // the first argument.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        size_t index = 0, close = 0;
        int alignment = 0;
        if (c == '{' && parsePlaceholder(text, i, index, alignment, close) && index < p.size()) {
            out += aligned(toText(p[index]), alignment);
            // Continues after the closing brace. Inserted text is not scanned again, so braces
            // inside an argument stay as they are.
            i = close;
            continue;
        }
        out += c;
    }
    return out;
}

void Localization::ResetStatics() {
    sDatabase.reset();
    sShipped.reset();
    sKnownLanguage.reset();
    sTextAccess = {};
    gLastDuration = {};
}

void Localization::awake() {
    if (!sTextAccess.get || !sTextAccess.set) return;
    auto content = sTextAccess.get(gameObject());
    // An object without text is left alone even when translationKey is set.
    if (!content) return;
    sTextAccess.set(gameObject(), Get(translationKey.empty() ? *content : translationKey));
}

}  // namespace vantrel
