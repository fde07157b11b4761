#pragma once
// Token "method": the number returned by a function of ZMLMethods named by "method", called
// with the values of "params" in order.

#include "zml/ZorvaneMLLeaf.h"

namespace vantrel {

class ZorvaneMLLeafMethod : public ZorvaneMLLeaf {
public:
    using ZorvaneMLLeaf::ZorvaneMLLeaf;

    void merge(const ZorvaneMLPtr&) override {}
    bool isSimilarTo(ZorvaneML&) override { return false; }

protected:
    std::optional<double> measure() override;
};

}  // namespace vantrel
