#pragma once
// Token "row": a quantity of a game-data row ("amount", 1 when missing). It carries a number
// for displays and never blocks or changes anything.

#include "zml/ZorvaneMLLeaf.h"

namespace vantrel {

class ZorvaneMLLeafRow : public ZorvaneMLLeaf {
public:
    using ZorvaneMLLeaf::ZorvaneMLLeaf;

    bool canAfford() override { return true; }
    double progress() override { return 1.0; }
    double target() override;
    void merge(const ZorvaneMLPtr&) override {}
    bool isSimilarTo(ZorvaneML&) override { return false; }

protected:
    std::optional<double> measure() override { return 1.0; }
};

}  // namespace vantrel
