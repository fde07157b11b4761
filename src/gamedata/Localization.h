#pragma once
// Translations of the game's texts, from the game-data table "localizations" (columns "key"
// and "translations", a map of language code -> text). A lookup gives the text for the
// device's language, else the English one, else the key itself, with the placeholders {0},
// {1}, ... filled in from the arguments. A key the loaded game data lacks is looked up in the
// game data the app shipped with first, so served data without the table still shows words.
//
// As a component on a user-interface text object it translates that text once, when the
// object is created; the presentation layer supplies how a text object is read and written.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"
#include "engine/scene/Component.h"

namespace vantrel {

class Localization : public Component {
public:
    // How the component reaches the text of its object; filled by the presentation layer.
    struct TextAccess {
        std::function<std::optional<std::string>(GameObject&)> get;  // none: no text on it
        std::function<void(GameObject&, const std::string&)> set;
    };

    // The key to show; when empty, the text object's own content is the key.
    std::string translationKey;

    static std::string Get(const std::string& key, const std::vector<Value>& p = {});
    // The language code of the device, worked out once per process.
    static const std::string& Language();
    // The code for a device language given as a two-letter code, optionally with a region
    // ("de", "zh_TW", "pt-BR"); "en" for languages without a code of their own.
    static std::string LanguageCodeFor(const std::string& systemLanguageCode);
    // Fills {0}, {1}, ... with the text forms of the arguments; "{{" and "}}" stand for braces.
    // A placeholder without an argument stays as written.
    static std::string Format(const std::string& text, const std::vector<Value>& p);
    // Whether `code` names a language the game has a code for ("de", "zh-TW", "pt-BR"); "en"
    // is one, an unknown language ("xx") is not.
    static bool IsKnownLanguage(const std::string& code);

    // An amount as every counter shows it (1.23K, or 1.20K `padded`), with the decimal mark of
    // the language (key "number.decimal_mark", "." without it).
    static std::string Amount(double amount, bool padded = false);
    // A duration as TimeToHuman counts it (at most `parts` of days, hours, minutes, seconds),
    // each part written by the language's key ("time.days" ... "time.seconds": "{0}H") and
    // joined by "time.separator"; without the keys, TimeToHuman's own text. Remembers the last
    // request, as countdowns ask every frame.
    static std::string Duration(int seconds, int parts);

    static void SetTextAccess(TextAccess access) { sTextAccess = std::move(access); }
    // Forget the database and the language, for test fixtures.
    static void ResetStatics();

    void awake() override;

    using Database = std::unordered_map<std::string, Value>;

private:
    static void BuildDatabase();
    // The localizations of the game data embedded in the app (resource "typeData"), read on the
    // first lookup the loaded game data cannot answer.
    static const Database& Shipped();
    // The translation of `key` for the language, else the English one; none when neither exists.
    static const Value* Lookup(const std::string& key);

    static inline std::optional<Database> sDatabase;
    static inline std::optional<Database> sShipped;
    static inline std::optional<std::string> sKnownLanguage;
    static inline TextAccess sTextAccess;
};

}  // namespace vantrel
