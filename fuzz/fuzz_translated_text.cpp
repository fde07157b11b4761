// Translated texts come from the served game data and are shown as rich text: the lookup with
// its placeholders, then the tag reader and the UTF-8 decoder of the labels, under arbitrary
// translations. The input is one translation (of the device's language and of English) and,
// after a zero byte, the text of an argument. Nothing may crash, and the text a reader sees
// never has more characters than the markup it came from.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/text/TextMarkup.h"
#include "gamedata/Localization.h"
#include "gamedata/TypeSelect.h"
#include "gamedata/TypeTable.h"

#include "GameDataFuzz.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpGameDataOnce();
    const std::string input(fuzz::text(data, size));
    const size_t cut = input.find('\0');
    const std::string text = input.substr(0, cut);
    const std::string argument = cut == std::string::npos ? "" : input.substr(cut + 1);

    Value translations = Value::object();
    translations["en"] = text;
    translations[Localization::Language()] = text;
    Value rows = Value::object();
    rows["1"] = Value{{"id", 1}, {"key", "k"}, {"translations", translations}};
    TypeSelect::Singleton().reset();
    TypeSelect::Singleton().registerTable("localizations", TypeTable::Create("localizations", rows));
    Localization::ResetStatics();
    const std::string shown = Localization::Get("k", {Value(argument), Value(7)});

    for (bool rich : {true, false}) {
        auto runs = TextMarkup::parse(shown, FontStyle::Normal, 36.0f, rich);
        for (const TextRun& run : runs)
            if (!(run.size > 0) || run.size > 1e6f) __builtin_trap();
    }
    const std::string plain = TextMarkup::plainText(shown);
    if (plain.size() > shown.size() * 3) __builtin_trap();  // a replacement character is 3 bytes
    return 0;
}
