// The save-file loader under arbitrary input: a text in the shape of a save file (it opens
// with the wrapper's first member, "v") is loaded as a whole file (the wrapper, its signature
// and data); any other text as the data document inside a correctly signed wrapper, so that
// inputs reach the row sets. Then the reads the game makes of a loaded record, and a write
// that must load back to the same document. Nothing may crash; the only error a caller sees
// is a failed value conversion.
//
// The text goes to the record as its file's text would, through the same decode and fill,
// without the disk (SaveFileTest covers reading the file itself).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/Log.h"
#include "store/SaveFile.h"
#include "store/Schema.h"
#include "store/User.h"

using namespace vantrel;

namespace {

template <class F>
void tolerant(F&& f) {
    try {
        f();
    } catch (const ValueConversionError&) {
    }
}

void readEverything(User& user) {
    std::size_t place = 0;
    for (const auto& entry : user.rowSets()) {
        ZorvaneRowSet& set = *entry.second;
        for (const auto& row : set) {
            (void)row->rowKey();
            (void)row->next();
            (void)row->prev();
            for (auto it = row->raw().begin(); it != row->raw().end(); ++it) {
                const std::string column = it.key();
                (void)row->get<std::string>(column);  // every cell has a text form
                // One of the reads that can fail, picked by the cell's place: over many inputs
                // every kind of cell meets every type, at a third of the failed conversions
                // (each one a throw, the slowest step here).
                switch (place++ % 3) {
                    case 0: tolerant([&] { (void)row->get<int32_t>(column); }); break;
                    case 1: tolerant([&] { (void)row->get<double>(column); }); break;
                    default: tolerant([&] { (void)row->get<bool>(column); }); break;
                }
            }
        }
        tolerant([&] { (void)set.where("id", ">", 0).count(); });
        static const Value kTypes = Value::parse("[1,2,3]");
        tolerant([&] { (void)set.where("type", "in", kTypes).count(); });
        tolerant([&] { (void)set.max("id"); });
        tolerant([&] { (void)set.sum("amount"); });
        tolerant([&] { (void)set.sort("id"); });
        (void)set.distinct("type");
    }
    tolerant([&] { user.sanitize(); });
}

// The document of a record that loaded nothing: its round trip is the same for every input,
// so it is checked once at start-up and not again for each input that fails to load.
const Value& emptyDocument() {
    static const Value empty = [] {
        User user("fuzz", ZorvaneObject::SavedText{SaveFile::wrap("{}")});
        return user.raw();
    }();
    return empty;
}

void loadAndCheck(const std::string& fileText) {
    User user("fuzz", ZorvaneObject::SavedText{fileText});
    readEverything(user);
    const Value document = user.raw();
    if (document == emptyDocument()) return;
    // What the store writes (the text its autosave puts in the file) must load back as the
    // same document (a written file that failed to load would come back empty, which this
    // document is not).
    User again("fuzz", ZorvaneObject::SavedText{SaveFile::wrap(user.rawText())});
    if (again.raw() != document) std::abort();
}

void checkEmptyRoundTrip() {
    const std::string written = SaveFile::encode(emptyDocument());
    if (!SaveFile::decode(written)) std::abort();
    User again("fuzz", ZorvaneObject::SavedText{written});
    if (again.raw() != emptyDocument()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Debug::setConsoleLevel(LogType::Exception);
    Config::ZorvaneSchema()["User"]["default"] = {};
    checkEmptyRoundTrip();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.starts_with("{\"v\"")) loadAndCheck(text);
    else loadAndCheck(SaveFile::wrap(text));
    return 0;
}
