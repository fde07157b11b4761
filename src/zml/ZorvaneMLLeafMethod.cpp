/*
 * Looks the token's "method" name up in ZMLMethods and calls the function found with the values of
 * "params". An unknown name, a malformed list or an exception is reported through fault() and
 * gives no value.
 */
#include "zml/ZorvaneMLLeafMethod.h"

#include "zml/ZMLMethods.h"

namespace vantrel {

std::string ZorvaneMLLeafMethod::method() const {
    const Value* m = member("method");
    return m ? toText(*m) : std::string();
}

std::vector<Value> ZorvaneMLLeafMethod::arguments() const {
    const Value* p = member("params");
    if (!p || !p->is_array()) return {};
    return {p->begin(), p->end()};
}

std::optional<double> ZorvaneMLLeafMethod::measure() {
    if (!need({"method"})) return std::nullopt;
    const std::string name = text("method");
    const ZMLMethods::Function* fn = ZMLMethods::Find(name);
    if (!fn) {
        fault("Unknown method: " + name);
        return std::nullopt;
    }
    // Without "params" the list stays empty and the function is still called; only a present value
    // of another kind is refused.
    std::vector<Value> params;
    if (const Value* p = member("params")) {
        if (!p->is_array()) {
            fault("ZML method token has \"params\" that is not a list: " + describe());
            return std::nullopt;
        }
        params.assign(p->begin(), p->end());
    }
    // Covers the conversion of the result as well as the call itself.
    try {
        return toDouble((*fn)(params));
    } catch (const std::exception& e) {
        fault("ZML method " + name + " failed: " + e.what());
        return std::nullopt;
    }
}

}  // namespace vantrel
