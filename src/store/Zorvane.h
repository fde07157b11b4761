#pragma once
// The registry of open record objects: each object is opened once per process and shared by
// every caller. From the first Get on, dirty objects are written every 30 seconds of game time
// (through the hub's delayed callbacks), and all of them when the hub raises onWriteAll (focus
// loss and quit).

#include <map>
#include <memory>
#include <string>

#include "store/ZorvaneObject.h"

namespace vantrel {

class Zorvane {
public:
    static constexpr float AutosaveInterval = 30.0f;

    // The open object of class T with that id, opened on first request. T has a constructor
    // from the id and a class-wide `ClassName`.
    template <class T>
    static std::shared_ptr<T> Get(const std::string& objectId) {
        boot();
        const std::string key = std::string(T::ClassName) + "_" + objectId;
        if (auto open = find(key)) return std::static_pointer_cast<T>(open);
        auto made = std::make_shared<T>(objectId);
        add(key, made);
        return made;
    }

    // Takes the object out of the registry and writes it (when dirty). A later Get opens a new
    // instance from the file.
    static void Release(ZorvaneObject& zorvaneObject);
    static void ReleaseAll();
    // Writes every open object that is dirty.
    static void WriteAll();

    static bool Booted() { return sBooted; }
    static size_t OpenCount() { return sOpenObjects.size(); }
    // Forgets every open object without writing and stops the autosave, for test fixtures.
    static void ResetStatics();

private:
    static void boot();
    static void SaveAll();
    static void scheduleSaveAll();
    static std::shared_ptr<ZorvaneObject> find(const std::string& key);
    static void add(const std::string& key, std::shared_ptr<ZorvaneObject> object);

    static inline std::map<std::string, std::shared_ptr<ZorvaneObject>> sOpenObjects;
    static inline bool sBooted = false;
    // Bumped by ResetStatics so that a cycle scheduled before it does nothing.
    static inline unsigned sGeneration = 0;
};

}  // namespace vantrel
