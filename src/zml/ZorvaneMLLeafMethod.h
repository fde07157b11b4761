#pragma once
// Token "method": the number returned by a function of ZMLMethods named by "method", called
// with the values of "params" in order.

#include <string>
#include <vector>

#include "zml/ZorvaneMLLeaf.h"

namespace vantrel {

class ZorvaneMLLeafMethod : public ZorvaneMLLeaf {
public:
    using ZorvaneMLLeaf::ZorvaneMLLeaf;

    // The name of the function: the token's "method" ("" when it has none).
    std::string method() const;
    // The values of "params", in order (none when there is no list).
    std::vector<Value> arguments() const;

    void merge(const ZorvaneMLPtr&) override {}
    bool isSimilarTo(ZorvaneML&) override { return false; }

protected:
    std::optional<double> measure() override;
};

}  // namespace vantrel
