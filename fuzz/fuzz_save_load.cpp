// The save-file loader under arbitrary input, twice: as a whole file (the wrapper, its
// signature and data), and as the data document inside a correctly signed wrapper so that
// inputs reach the row sets. Then the reads the game makes of a loaded record, and a write
// that must load back to the same document. Nothing may crash; the only error a caller sees
// is a failed value conversion.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "store/SaveFile.h"
#include "store/Schema.h"
#include "store/User.h"

using namespace vantrel;

namespace {

std::string gPath;

void writeInput(const std::string& text) {
    std::ofstream out(gPath, std::ios::binary | std::ios::trunc);
    out << text;
}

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
        tolerant([&] { (void)set.where("type", "in", Value::parse("[1,2,3]")).count(); });
        tolerant([&] { (void)set.max("id"); });
        tolerant([&] { (void)set.sum("amount"); });
        tolerant([&] { (void)set.sort("id"); });
        (void)set.distinct("type");
    }
    tolerant([&] { user.sanitize(); });
}

void loadAndCheck() {
    User user("fuzz");
    readEverything(user);
    // What the store writes must load back as the same document.
    const Value document = user.raw();
    auto back = SaveFile::decode(SaveFile::encode(document));
    if (!back) std::abort();
    writeInput(SaveFile::encode(document));
    User again("fuzz");
    if (again.raw() != document) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static std::string dir = (std::filesystem::temp_directory_path() / ("vantrel-fuzz-save-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir + "/User");
    Application::setPersistentDataPath(dir);
    gPath = dir + "/User/fuzz.json";
    Debug::setConsoleLevel(LogType::Exception);
    Config::ZorvaneSchema()["User"]["default"] = {};
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    writeInput(text);
    loadAndCheck();

    // The same bytes as a signed data document.
    writeInput(SaveFile::wrap(text));
    loadAndCheck();
    return 0;
}
