#pragma once
// Sorting layers: named bands drawn from back to front. A renderer or canvas on a later layer
// draws above every one on an earlier layer, whatever their sorting orders.
//
// The layers, back to front: "Default", "BottomMost", "UI", "Modal", "TopMost". A layer's id is
// its index in that list.

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

class SortingLayer {
public:
    static const std::vector<std::string>& layers();
    // The id of the named layer; 0 ("Default") for a name that is not a layer.
    static int nameToID(std::string_view name);
    static const std::string& idToName(int id);
    // Back-to-front rank of a layer id (ids are ranks; unknown ids rank as "Default").
    static int layerValue(int id);
};

}  // namespace vantrel
