/*
 * Turns a type's demangled name into the bare class name, without its enclosing namespaces.
 */
#include "core/StateName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vantrel {

std::string shortClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> dem(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && dem ? dem.get() : type.name();
    auto lt = full.find('<');
    // Cutting at '<' keeps rfind out of template arguments: a::Foo<b::Bar> gives Foo<b::Bar>, not
    // Bar>.
    std::string head = lt == std::string::npos ? full : full.substr(0, lt);
    auto colon = head.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace vantrel
