/*
 * Turns save text into a record's row sets and back again. Both constructors end in fill(), which
 * builds one row set per schema entry, so a record with no usable text gets the same sets as a
 * loaded one, only empty. After that the state to watch is `_dirty`, which asks for a write, and
 * `_keepUnreadableFile`, which forbids one for the life of the object. writeToFile() reads both
 * and serialises through rawText().
 */
#include "store/ZorvaneObject.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/platform/Application.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"
#include "store/SaveFile.h"
#include "store/Schema.h"

namespace vantrel {

ZorvaneObject::ZorvaneObject(std::string className, std::string objectId)
    : _className(std::move(className)), _id(std::move(objectId)) {
    // load() is false for a refused id, a missing file, an unreadable one and text that does not
    // decode. Only the unreadable case also sets `_keepUnreadableFile`; after a missing or
    // undecodable file the next dirty write creates or replaces it.
    if (!load()) startEmpty();
}

ZorvaneObject::ZorvaneObject(std::string className, std::string objectId, SavedText saved)
    : _className(std::move(className)), _id(std::move(objectId)) {
    if (!loadText(saved.text)) startEmpty();
}

bool ZorvaneObject::IsSafeId(const std::string& id) {
    // Only what could name a file outside the class folder, or no file at all: "a..b" is fine.
    if (id.empty() || id.size() > 64 || id == "." || id == "..") return false;
    // The unsigned type matters: as a signed char, a UTF-8 byte such as 0xC3 would be negative,
    // compare below 0x20 and be refused. The 64 limit counts bytes too, not letters.
    for (unsigned char c : id)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

namespace {
// Records whose id was refused, so the refusal is logged once, not at every autosave.
bool firstRefusal(const std::string& className, const std::string& id) {
    // kept across resets: a refusal is logged once a process
    static std::set<std::string> refused;
    return refused.insert(className + "/" + id).second;
}
}  // namespace

void ZorvaneObject::removeStaleTemporaries(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path file(path);
    // For "7.json" the prefix is ".7.json.tmp", which does not match ".17.json.tmp5_1", so other
    // records' temporaries in the folder are left alone.
    const std::string prefix = "." + file.filename().string() + ".tmp";
    // With the error code, a class folder that does not exist yet gives an empty walk instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // Named ".<file>.tmp<pid>_<n>": one of a process that still runs may be mid-write.
        const pid_t pid = static_cast<pid_t>(std::strtol(name.c_str() + prefix.size(), nullptr, 10));
        // strtol stops at the underscore, so ".7.json.tmp412_3" gives 412. Signal 0 delivers
        // nothing and only asks whether the process exists; EPERM means it does, under another
        // user. Names with this process's own pid, or with no number, go on to removal.
        if (pid > 0 && pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
        std::error_code ignored;
        if (std::filesystem::remove(entry.path(), ignored))
            Debug::log("Removed the unfinished save " + name + " of an earlier run");
    }
}

std::string ZorvaneObject::filePath() const {
    return Application::persistentDataPath() + "/" + _className + "/" + _id + ".json";
}

bool ZorvaneObject::load() {
    if (!IsSafeId(_id)) {
        if (firstRefusal(_className, _id))
            Debug::logError("Record " + _className + " has an id that cannot name a file; it starts empty and is not saved");
        return false;
    }
    const std::string path = filePath();
    removeStaleTemporaries(path);
    FileSystem::ReadResult file = FileSystem::read(path, kMaxFileBytes);
    if (file.status == FileSystem::ReadResult::Status::Missing) return false;
    if (!file.ok()) {
        _keepUnreadableFile = true;
        Debug::logError("Save file " + _className + "/" + _id + ".json cannot be read (" + file.error +
                        "); it is kept as it is and this session's progress is not saved");
        return false;
    }
    return loadText(file.bytes);
}

bool ZorvaneObject::loadText(const std::string& text) {
    auto document = SaveFile::decode(text, "Save file " + _className + "/" + _id + ".json");
    if (!document) return false;
    fill(std::move(*document));
    return true;
}

// The schema decides what is kept: a member it does not list is dropped and will be absent from
// the next write, and a listed one that is missing becomes an empty set. A class without a schema
// entry ends up with no row sets.
void ZorvaneObject::fill(Value document) {
    _rowSets.clear();
    auto schema = Config::ZorvaneSchema().find(_className);
    if (schema == Config::ZorvaneSchema().end()) return;
    for (const auto& [name, keys] : schema->second) {
        auto member = document.find(name);
        auto set = member != document.end() ? std::make_unique<ZorvaneRowSet>(this, name, std::move(*member))
                                            : std::make_unique<ZorvaneRowSet>(this, name);
        _rowSets.emplace_back(name, std::move(set));
    }
    // Opening a record is not a change, so it causes no write by itself.
    _dirty = false;
}

void ZorvaneObject::startEmpty() { fill(Value::object()); }

ZorvaneRowSet* ZorvaneObject::operator[](const std::string& name) {
    for (auto& [setName, set] : _rowSets)
        if (setName == name) return set.get();
    Debug::logError("Cannot find rowset " + name);
    return nullptr;
}

ZorvaneRowPtr ZorvaneObject::defaultRow() {
    ZorvaneRowSet* set = (*this)["default"];
    // No key parts are passed, which suits a `default` set without key columns; with key columns
    // the result is null.
    return set ? set->get() : nullptr;
}

template <class T>
T ZorvaneObject::get(const std::string& column) {
    auto row = defaultRow();
    return row ? row->get<T>(column) : zeroValue<T>();
}

// The template's body is visible only in this file, so a type used elsewhere needs its line here
// or the program does not link.
template int32_t ZorvaneObject::get<int32_t>(const std::string&);
template int64_t ZorvaneObject::get<int64_t>(const std::string&);
template float ZorvaneObject::get<float>(const std::string&);
template double ZorvaneObject::get<double>(const std::string&);
template bool ZorvaneObject::get<bool>(const std::string&);
template std::string ZorvaneObject::get<std::string>(const std::string&);
template Value ZorvaneObject::get<Value>(const std::string&);

Value ZorvaneObject::raw() const {
    Value document = Value::object();
    for (const auto& [name, set] : _rowSets) document[name] = set->raw();
    return document;
}

std::string ZorvaneObject::rawText() const {
    std::string out = "{";
    for (size_t i = 0; i < _rowSets.size(); ++i) {
        if (i > 0) out += ',';
        // Going through Value quotes and escapes the name.
        out += Value(_rowSets[i].first).dump();
        out += ':';
        _rowSets[i].second->appendRawText(out);
    }
    out += '}';
    return out;
}

bool ZorvaneObject::writeToFile() {
    // A clean object reports success without touching the disk, even when its id is refused.
    if (!_dirty) return true;
    // Cleared up front, so each failing path below has to set it again.
    _dirty = false;
    std::string error;
    const std::string& data = Application::persistentDataPath();
    if (_keepUnreadableFile) {
        _dirty = true;  // said once, when the record was opened
        return false;
    }
    if (!IsSafeId(_id)) {
        _dirty = true;  // nothing is lost in memory; said once, when the record was opened
        // Reached first by records opened from SavedText, which never pass through load() and its
        // id check.
        if (firstRefusal(_className, _id)) Debug::logError("Cannot write record " + _className + ": its id cannot name a file");
        return false;
    }
    // Without this test an empty data folder would make the path start at "/" followed by the
    // class name. The file is written only once its folder exists, and whichever call fails fills
    // `error`.
    if (data.empty()) error = "no data folder is set";
    else if (FileSystem::makeDirectories(data + "/" + _className, &error) &&
             FileSystem::writeFileAtomic(filePath(), SaveFile::wrap(rawText()), &error))
        return true;
    // Nothing is lost: the object stays dirty and the next autosave tries again.
    _dirty = true;
    Debug::logError("Cannot write record " + _className + ": " + error);
    return false;
}

}  // namespace vantrel
