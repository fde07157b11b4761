#pragma once
// What one element of a list view is filled from: exactly one of a game-data row, a plain map
// of text to value, or a record row.

#include "engine/base/Value.h"
#include "gamedata/TypeRow.h"
#include "store/ZorvaneRow.h"

namespace vantrel {

class DataSource {
public:
    explicit DataSource(TypeRowPtr typeRow) : _typeRow(std::move(typeRow)) {}
    explicit DataSource(Value dictionary) : _dictionary(std::move(dictionary)) {}
    explicit DataSource(ZorvaneRowPtr row) : _row(std::move(row)) {}

    const TypeRowPtr& typeRow() const { return _typeRow; }
    // A null Value unless the source is a map.
    const Value& dictionary() const { return _dictionary; }
    const ZorvaneRowPtr& row() const { return _row; }

private:
    TypeRowPtr _typeRow;
    Value _dictionary;
    ZorvaneRowPtr _row;
};

}  // namespace vantrel
