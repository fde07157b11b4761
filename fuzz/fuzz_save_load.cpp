// The save-file loader under arbitrary input, twice: as a whole file (the wrapper, its
// signature and data), and as the data document inside a correctly signed wrapper so that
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
    for (const auto& entry : user.rowSets()) {
        ZorvaneRowSet& set = *entry.second;
        for (const auto& row : set) {
            (void)row->rowKey();
            (void)row->next();
            (void)row->prev();
            for (auto it = row->raw().begin(); it != row->raw().end(); ++it) {
                const std::string column = it.key();
                tolerant([&] { (void)row->get<std::string>(column); });
                tolerant([&] { (void)row->get<int32_t>(column); });
                tolerant([&] { (void)row->get<double>(column); });
                tolerant([&] { (void)row->get<bool>(column); });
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

void loadAndCheck(const std::string& fileText) {
    User user("fuzz", ZorvaneObject::SavedText{fileText});
    readEverything(user);
    // What the store writes must load back as the same document.
    const Value document = user.raw();
    const std::string written = SaveFile::encode(document);
    if (!SaveFile::decode(written)) std::abort();
    User again("fuzz", ZorvaneObject::SavedText{written});
    if (again.raw() != document) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Debug::setConsoleLevel(LogType::Exception);
    Config::ZorvaneSchema()["User"]["default"] = {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    loadAndCheck(text);
    // The same bytes as a signed data document.
    loadAndCheck(SaveFile::wrap(text));
    return 0;
}
