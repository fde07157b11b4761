#pragma once
// A persistent record object: an id and the row sets of its class's schema entry, saved as
// one signed JSON file under the data folder (<data>/<class>/<id>.json).

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "store/ZorvaneRowSet.h"

namespace vantrel {

class ZorvaneObject {
public:
    // Opens the object: loads its file, or starts empty (and clean) when the file is missing,
    // unsigned or damaged; the old file stays until the object is next written. A file that is
    // there but cannot be read (no permission, not a regular file, over kMaxFileBytes) may still
    // hold the player's progress: it is never written over, and the object plays on unsaved.
    ZorvaneObject(std::string className, std::string objectId);
    // The text of a save file, handed in instead of read from disk (tools, the fuzz target).
    struct SavedText {
        const std::string& text;
    };
    // Opens the object from `saved` exactly as from its file's text.
    ZorvaneObject(std::string className, std::string objectId, SavedText saved);
    virtual ~ZorvaneObject() = default;
    ZorvaneObject(const ZorvaneObject&) = delete;
    ZorvaneObject& operator=(const ZorvaneObject&) = delete;

    const std::string& id() const { return _id; }
    const std::string& className() const { return _className; }

    // The row set of that name, or null with the error "Cannot find rowset <name>".
    ZorvaneRowSet* operator[](const std::string& name);
    ZorvaneRowSet* rowSet(const std::string& name) { return (*this)[name]; }
    // Every row set, in schema order.
    const std::vector<std::pair<std::string, std::unique_ptr<ZorvaneRowSet>>>& rowSets() const { return _rowSets; }

    // The one row of the `default` row set, created empty on first use; null when the class
    // has no `default` row set.
    ZorvaneRowPtr defaultRow();
    // defaultRow()->get<T>(column); T's zero value without a default row.
    template <class T>
    T get(const std::string& column);

    // The data document: row-set name -> that set's raw().
    Value raw() const;
    // raw() as compact JSON text, written without building the document first.
    std::string rawText() const;

    // Writes the file when the object is dirty. A failed write logs one error, keeps the object
    // dirty (so the next autosave tries again) and returns false.
    bool writeToFile();
    void becomeDirty() { _dirty = true; }
    bool dirty() const { return _dirty; }

    // <data>/<class>/<id>.json
    std::string filePath() const;
    // Whether an id can name a file inside its class folder: 1 to 64 characters, not "." or
    // "..", no "/", "\" or control characters. A refused id is logged once per process.
    static bool IsSafeId(const std::string& id);
    // Far above any real record (a few kilobytes); a larger file is refused unread.
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
    // Whether the file could not be read and is therefore left alone by writeToFile().
    bool keepsUnreadableFile() const { return _keepUnreadableFile; }

private:
    bool load();
    // Temporary files of writes to `path` that a killed process left behind.
    static void removeStaleTemporaries(const std::string& path);
    bool loadText(const std::string& text);
    void fill(Value document);
    void startEmpty();

    std::string _className;
    std::string _id;
    std::vector<std::pair<std::string, std::unique_ptr<ZorvaneRowSet>>> _rowSets;
    bool _dirty = false;
    bool _keepUnreadableFile = false;
};

}  // namespace vantrel
