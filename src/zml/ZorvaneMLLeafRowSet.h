#pragma once
// Token "rowSet": an aggregate ("test": count, sum, max or distinct of "column") over the rows
// of a row set of the owner record, optionally narrowed by "where" filters.

#include "engine/base/Event.h"
#include "zml/ZorvaneMLLeaf.h"

namespace vantrel {

class ZorvaneMLLeafRowSet : public ZorvaneMLLeaf {
public:
    using ZorvaneMLLeaf::ZorvaneMLLeaf;
    ~ZorvaneMLLeafRowSet() override;

    void addEventListeners() override;
    void removeEventListeners() override;
    void merge(const ZorvaneMLPtr&) override {}
    bool isSimilarTo(ZorvaneML&) override { return false; }

    std::string rowSet() const { return text("rowSet"); }
    // The whole row set (unfiltered), or null when the record object has none of that name.
    ZorvaneRowSet* getRows();

    void rowSetUpdate(ZorvaneRow& row);
    void rowSetDelete(ZorvaneRow& row);

protected:
    std::optional<double> measure() override;

private:
    std::optional<double> aggregate(const ZorvaneRowSet& rows, const std::string& test);

    ZorvaneRowSet* _listeningTo = nullptr;
    EventHandle _updateHandle;
    EventHandle _deleteHandle;
    bool _rowSetMissing = false;
};

}  // namespace vantrel
