#pragma once
// The functions a "method" token can call by name. The game defines none; a studio adds one
// with Register at start-up, and a token naming an unknown function evaluates as unmet.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace vantrel {

class ZMLMethods {
public:
    // Receives the token's "params" in order; the result is read as a number.
    using Function = std::function<Value(const std::vector<Value>& params)>;

    static const Function* Find(const std::string& name);
    static void Register(const std::string& name, Function fn);
    static void Unregister(const std::string& name);

private:
    static std::map<std::string, Function>& table();
};

}  // namespace vantrel
