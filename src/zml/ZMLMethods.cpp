/*
 * Keeps a process-wide map from names to callable functions, which Find looks up.
 */
#include "zml/ZMLMethods.h"

namespace vantrel {

std::map<std::string, ZMLMethods::Function>& ZMLMethods::table() {
    // kept across resets: methods registered at start-up
    static std::map<std::string, Function> functions;
    return functions;
}

const ZMLMethods::Function* ZMLMethods::Find(const std::string& name) {
    auto& t = table();
    // The returned pointer survives later registrations of other names, but not Unregister of its
    // own.
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

void ZMLMethods::Register(const std::string& name, Function fn) {
    if (fn) table()[name] = std::move(fn);
}

void ZMLMethods::Unregister(const std::string& name) { table().erase(name); }

}  // namespace vantrel
