/*
 * Moves game data from the cache file into the TypeSelect registry and keeps that file current. A
 * load empties the registry, refreshes the cache from the shipped copy if needed, registers the
 * tables and then raises the loaded event, so listeners see the new tables. The server check runs
 * apart from this: it stores a callback and sends a request, and AfterRequest writes an accepted
 * document to the cache without touching the tables in memory. ApplyMasks has to follow a load,
 * because it edits the registered tables in place and a reload replaces them.
 */
#include "gamedata/TypeDataLoader.h"

#include <exception>

#include "core/Config.h"
#include "core/Helpers.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/Resources.h"
#include "gamedata/DataTableCheck.h"
#include "gamedata/TypeDataDocument.h"
#include "gamedata/TypeSelect.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kTypeDataLoaderResets = ResetRegistry::add("TypeDataLoader", [] {
    TypeDataLoader::ResetStatics();
});
namespace {

constexpr const char* kVersionKey = "TypeLastRunVersion";

// By default dump throws on text that is not valid UTF-8; the replace handler writes U+FFFD
// instead. The indent of -1 keeps the output on one line.
std::string compact(const Value& v) { return v.dump(-1, ' ', false, Value::error_handler_t::replace); }

bool isTrue(const Value& v) {
    try {
        // A "match" value with no truth value counts as false, so AfterRequest goes on to look for
        // "data".
        return toBool(v);
    } catch (const ValueConversionError&) {
        return false;
    }
}

}  // namespace

std::string TypeDataLoader::JsonFilePath() { return Application::persistentDataPath() + "/typeDataCache.json"; }

void TypeDataLoader::LoadFromFile() {
    Debug::log("Loading Type Data");
    // registerTable replaces tables by name, so without this step a table that the new document
    // lacks would survive the reload.
    TypeSelect::Singleton().reset();
    // The check stores the current version as it answers, so a second call would return false. The
    // result is kept because two decisions below need it.
    bool upgraded = WasUpgraded();
    if (upgraded) Debug::log("Application was updated");
    if (upgraded || !FileSystem::exists(JsonFilePath())) ImportEmbeddedTypeData();
    LoadDocument(FileSystem::readFile(JsonFilePath()).value_or(""));
}

void TypeDataLoader::LoadDocument(std::string_view text) {
    auto& registry = TypeSelect::Singleton();
    std::optional<Value> doc = TypeDataDocument::Parse(text);
    // Points into doc, whose tables are moved out in the loop below. The "time" member is not part
    // of that object and is still intact when it is read afterwards.
    Value* data = nullptr;
    if (doc && doc->is_object()) {
        auto it = doc->find("data");
        if (it != doc->end() && it->is_object()) data = &*it;
    }
    if (data) {
        for (auto& [name, value] : data->items()) registry.registerTable(name, TypeTable::Create(name, std::move(value)));
    } else {
        Debug::log("Error parsing type data");
    }
    if (doc && doc->is_object() && doc->contains("time")) sTime = toText((*doc)["time"]);
    // The flag and the event also follow a failed parse, so a listener must cope with missing
    // tables, as the Exists test in SettingsBase does. The flag comes first so that a listener
    // asking for it gets true.
    sTypeDataLoaded = true;
    sOnTypeDataLoaded.raise();
    LogStatus();
}

void TypeDataLoader::LogStatus() {
    Value status = Value::object();
    for (auto& [name, table] : TypeSelect::Singleton().raw()) status[name] = table ? table->count() : 0;
    Debug::log("Type Data Status: " + compact(status));
}

bool TypeDataLoader::WasUpgraded() {
    std::string current = Helpers::VersionString();
    if (PlayerPrefs::getString(kVersionKey, "0") == current) return false;
    PlayerPrefs::setString(kVersionKey, current);
    return true;
}

void TypeDataLoader::ImportEmbeddedTypeData() {
    Debug::log("Importing Embedded Type Data");
    auto text = Resources::loadText("typeData");
    if (!text) {
        Debug::logError("The embedded type data (resource \"typeData\") is missing");
        // An existing cache file stays as it is, and LoadFromFile goes on to read it.
        return;
    }
    std::string error;
    if (!FileSystem::writeFileAtomic(JsonFilePath(), *text, &error))
        Debug::logError("Could not write " + JsonFilePath() + ": " + error);
}

Value TypeDataLoader::RequestParameters() {
    Value request = Value::object();
    request["v"] = Config::Version;
    request["s"] = Config::SubVersion;
    request["b"] = Config::Build;
    request["game"] = std::string(Config::GameShortId());
    request["time"] = sTime;
    return request;
}

void TypeDataLoader::UpdateFromServer(std::function<void(bool updated)> callback) {
    if (!sServerCheck) {
        if (callback) callback(false);
        return;
    }
    // Must be in place before the request goes out, because AfterRequest takes the callback from
    // here.
    sUpdateFromServerCallback = std::move(callback);
    if (!sServerCheck(RequestParameters(), [](const Value& reply) { AfterRequest(reply); })) {
        // The slot is emptied before the call, so a callback that starts another check does not
        // have its new callback wiped afterwards. The explicit nullptr is needed because a
        // moved-from std::function has an unspecified state.
        auto pending = std::move(sUpdateFromServerCallback);
        sUpdateFromServerCallback = nullptr;
        if (pending) pending(false);
    }
}

void TypeDataLoader::AfterRequest(const Value& data) {
    bool updated = false;
    if (data.is_object() && data.contains("match") && isTrue(data["match"])) {
        Debug::log("Cached Type Data is Valid");
    } else {
        Debug::log("Type data has been updated");
        if (!data.is_object() || !data.contains("data")) {
            Debug::logError("The game-data reply has neither \"match\" nor \"data\"");
            return;
        }
        const Value& document = data["data"];
        // A refused document, one that is not an object and a failed write all leave updated
        // false, which is what the callback then hears.
        if (auto problem = ServedDataProblem(document)) {
            // The game could not play on it: the data in use and its cache stay as they are.
            Debug::logError("Refused the game data from the server: " + *problem);
        } else if (document.is_object()) {
            std::string error;
            updated = FileSystem::writeFileAtomic(JsonFilePath(), compact(document), &error);
            if (!updated) Debug::logError("Could not write " + JsonFilePath() + ": " + error);
        }
    }
    auto callback = std::move(sUpdateFromServerCallback);
    sUpdateFromServerCallback = nullptr;
    if (callback) callback(updated);
}

std::optional<std::string> TypeDataLoader::ServedDataProblem(const Value& document) {
    if (!document.is_object()) return std::nullopt;  // not a document: nothing is written anyway
    auto data = document.find("data");
    if (data == document.end() || !data->is_object())
        return std::string("expected a JSON object whose member \"data\" maps table names to tables");
    datacheck::Report report;
    datacheck::checkTables(*data, report);
    for (const auto& problem : report.problems())
        if (problem.severity == datacheck::Severity::Error) {
            std::string line = datacheck::Report::format(problem);
            // Cuts the seven characters of "error: ", since the caller puts the text behind its
            // own message: "error: abc" becomes "abc".
            return line.rfind("error: ", 0) == 0 ? line.substr(7) : line;
        }
    return std::nullopt;
}

void TypeDataLoader::ApplyMasks() { ApplyBucketMask(); }

void TypeDataLoader::ApplyBucketMask() {
    std::optional<int32_t> bucket = sBucketProvider ? sBucketProvider() : std::nullopt;
    if (!bucket || *bucket == 0) return;
    auto row = TypeSelect::Select("bucket_test_buckets", *bucket);
    if (!row) return;
    try {
        // get returns a copy, so a mask that changes bucket_test_buckets itself does not alter the
        // value being walked.
        ApplyMask(row->get<Value>("type_overrides"));
    } catch (const MissingColumnError&) {
        // Already logged by the read; the bucket simply has no mask.
    }
}

void TypeDataLoader::ApplyMask(const Value& mask) {
    if (!mask.is_object()) return;
    for (auto& [tableName, value] : mask.items()) {
        // Exists is asked first because Select would log a line for an unknown table.
        if (!value.is_object() || !TypeSelect::Exists(tableName)) continue;
        TypeSelect::Select(tableName)->applyMask(value);
    }
}

void TypeDataLoader::ResetStatics() {
    sTime.clear();
    sUpdateFromServerCallback = nullptr;
    sTypeDataLoaded = false;
    sOnTypeDataLoaded.clear();
    sBucketProvider = nullptr;
    sServerCheck = nullptr;
}

}  // namespace vantrel
