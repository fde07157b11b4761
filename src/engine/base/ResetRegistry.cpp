#include "engine/base/ResetRegistry.h"

#include <algorithm>
#include <utility>

namespace vantrel {

namespace {
struct Entry {
    std::string name;
    std::function<void()> reset;
};
// Never destroyed: registrations run during static initialisation in any order, and a reset
// may run from a teardown at exit.
std::vector<Entry>& entries() {
    static auto* list = new std::vector<Entry>();
    return *list;
}
}  // namespace

bool ResetRegistry::add(const std::string& name, std::function<void()> reset) {
    auto& list = entries();
    auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.name == name; });
    if (it != list.end()) it->reset = std::move(reset);
    else list.push_back({name, std::move(reset)});
    return true;
}

void ResetRegistry::resetAll() {
    // A copy: a reset may register more.
    std::vector<Entry> list = entries();
    for (const Entry& e : list)
        if (e.reset) e.reset();
}

std::vector<std::string> ResetRegistry::names() {
    std::vector<std::string> out;
    for (const Entry& e : entries()) out.push_back(e.name);
    return out;
}

}  // namespace vantrel
