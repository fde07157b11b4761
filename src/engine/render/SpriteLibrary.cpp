/*
 * Keeps a process-wide map from path to sprite, where an entry holds either a ready sprite or a
 * factory that load runs when the sprite is first wanted. Registering a path again replaces its
 * entry, made sprite included.
 */
#include "engine/render/SpriteLibrary.h"

#include <map>

namespace vantrel {

namespace {
struct Entry {
    SpriteLibrary::Factory factory;
    SpritePtr made;
};
// A function-local static is built on first use, so sprites can be registered during static
// initialisation.
std::map<std::string, Entry>& entries() {
    // kept across resets: pictures registered at start-up (SpriteLibrary::clear empties them)
    static std::map<std::string, Entry> e;
    return e;
}
}  // namespace

void SpriteLibrary::registerSprite(const std::string& path, Factory factory) {
    entries()[path] = Entry{std::move(factory), nullptr};
}

void SpriteLibrary::registerSprite(const std::string& path, SpritePtr sprite) {
    if (sprite && sprite->name.empty()) sprite->name = path;
    entries()[path] = Entry{nullptr, std::move(sprite)};
}

bool SpriteLibrary::has(const std::string& path) { return entries().count(path) > 0; }

SpritePtr SpriteLibrary::load(const std::string& path) {
    auto it = entries().find(path);
    if (it == entries().end()) return nullptr;
    Entry& e = it->second;
    // A factory that returned null is asked again on the next load.
    if (!e.made && e.factory) {
        e.made = e.factory();
        if (e.made && e.made->name.empty()) e.made->name = path;
    }
    return e.made;
}

std::vector<std::string> SpriteLibrary::paths() {
    std::vector<std::string> out;
    for (auto& [k, v] : entries()) out.push_back(k);
    return out;
}

void SpriteLibrary::clear() { entries().clear(); }

}  // namespace vantrel
