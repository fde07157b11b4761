#pragma once
// One token of an expression: the JSON object it was parsed from (shared with the parsed
// document, not copied) and the rules every kind of token has in common.

#include <optional>
#include <string_view>

#include "zml/ZorvaneML.h"

namespace vantrel {

class ZorvaneRow;
class ZorvaneRowSet;

class ZorvaneMLLeaf : public ZorvaneML {
public:
    ZorvaneMLLeaf(const std::shared_ptr<ZorvaneMLNode>& parent, std::shared_ptr<Value> data);

    Value& data() { return *_data; }
    const Value& data() const { return *_data; }
    // The record object of the node that made this leaf (kept when the node is gone).
    ZorvaneObject* who() const { return _who; }

    float eventFrequency() const override;
    void setEventFrequency(float seconds) override;

    bool canAfford() override;
    double progress() override { return measure().value_or(0.0); }
    double target() override;
    double relativeOffset() override;
    void charge() override {}
    void pay() override {}
    Value asArray() const override { return *_data; }

    bool hasRelativeProgress() const { return has("relative"); }
    double relativeProgress() { return progress() - relativeOffset(); }
    // The text of `column` in the game-data row of table "rowSet" with id "rowKey"; empty when
    // there is no such row or column.
    std::string typeValue(const std::string& column) const;

    // The comparison of canAfford: ">", ">=", "<", "<=", "=", anything else is never met.
    static bool compare(std::string_view oper, double progress, double target);

protected:
    // The current amount, or nothing when the token cannot be evaluated (a missing key, a
    // missing row set, an unreadable cell); the reason is logged once per token.
    virtual std::optional<double> measure() = 0;

    bool has(const char* key) const;
    const Value* member(const char* key) const;
    std::string text(const char* key) const;
    // The text form without a copy when the member is text already (the common case), else
    // written into `scratch`.
    const std::string& textOf(const char* key, std::string& scratch) const;
    // True when every key is present; otherwise logs the first missing key once.
    bool need(std::initializer_list<const char*> keys);
    // Logs `message` as an error, the first time only, so a faulty token evaluated every frame
    // does not flood the log.
    void fault(const std::string& message);
    std::string describe() const;
    // The row set of the record object, or null. `missing` remembers a failed lookup.
    ZorvaneRowSet* findRowSet(const std::string& name, bool& missing);
    // The row holding the stored baseline of a "relative" token (made when missing), or null.
    std::shared_ptr<ZorvaneRow> baselineRow();

private:
    std::shared_ptr<Value> _data;
    ZorvaneObject* _who;
    bool _faultReported = false;
    bool _baselineSetMissing = false;
};

}  // namespace vantrel
