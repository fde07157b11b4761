/*
 * Maps layer names to ids and back through one fixed list, whose index serves as both id and rank.
 */
#include "engine/render/RenderSortingLayer.h"

namespace vantrel {

const std::vector<std::string>& SortingLayer::layers() {
    static const std::vector<std::string> names{"Default", "BottomMost", "UI", "Modal", "TopMost"};
    return names;
}

int SortingLayer::nameToID(std::string_view name) {
    const auto& l = layers();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return static_cast<int>(i);
    return 0;
}

const std::string& SortingLayer::idToName(int id) {
    const auto& l = layers();
    // An id outside the list, such as -1 or 5, becomes 0 before it is used as an index.
    return l[static_cast<size_t>(layerValue(id))];
}

int SortingLayer::layerValue(int id) {
    return id >= 0 && id < static_cast<int>(layers().size()) ? id : 0;
}

}  // namespace vantrel
