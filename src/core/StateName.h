#pragma once
// The short class name of a state ("StateActive" for vantrel::UIShop::StateActive), which names
// the scene object that shows the state.

#include <string>
#include <typeinfo>

namespace vantrel {

std::string shortClassName(const std::type_info& type);

template <class T>
const std::string& shortClassName() {
    static const std::string name = shortClassName(typeid(T));
    return name;
}

}  // namespace vantrel
