#pragma once
// Token "cell": one numeric cell ("column") of one row ("rowKey") of a row set ("rowSet") of
// the owner record. Reading it creates the row when it does not exist yet.

#include "engine/base/Event.h"
#include "zml/ZorvaneMLLeaf.h"

namespace vantrel {

class ZorvaneMLLeafCell : public ZorvaneMLLeaf {
public:
    using ZorvaneMLLeaf::ZorvaneMLLeaf;
    ~ZorvaneMLLeafCell() override;

    void charge() override;
    void pay() override;
    void addEventListeners() override;
    void removeEventListeners() override;
    // Adds the other token's target to this one's ("target" becomes a number).
    void merge(const ZorvaneMLPtr& with) override;
    // Another cell over the same row object, with the same operator and column.
    bool isSimilarTo(ZorvaneML& token) override;
    // The addressed row object and the column.
    std::optional<std::string> similarityKey() override;

    std::string rowSet() const { return text("rowSet"); }
    std::string rowKey() const { return text("rowKey"); }
    std::string column() const { return text("column"); }
    // The addressed row (get-or-create), or null when it cannot be resolved (logged once).
    std::shared_ptr<ZorvaneRow> row();

    void progressEvent(ZorvaneRow& row);

protected:
    std::optional<double> measure() override;

private:
    struct Listening {
        std::shared_ptr<ZorvaneRow> row;
        EventHandle handle;
    };
    bool complete();
    void listen(const std::shared_ptr<ZorvaneRow>& row);
    void unlisten();
    std::optional<double> current(ZorvaneRow& row);

    std::vector<Listening> _listening;
    bool _rowSetMissing = false;
};

}  // namespace vantrel
