#pragma once
// A list element that is filled from a DataSource (a game-data row, a map or a record row).

#include "store/DataSource.h"

namespace vantrel {

class IDataSourceReceiver {
public:
    virtual ~IDataSourceReceiver() = default;
    virtual void receive(const DataSource& dataSource) = 0;
};

}  // namespace vantrel
