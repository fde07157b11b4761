#pragma once
// Errors that a read of game data raises to its caller.

#include <stdexcept>
#include <string>

namespace vantrel {

// A read that cannot be answered from the game data (a missing column, a row that is not in
// its table). Callers that expect a column to be optional test for it or read with a default.
class TypeDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A typed read of a column the row does not have. The reader has already logged
// "<column> is not in type row!".
class MissingColumnError : public TypeDataError {
public:
    explicit MissingColumnError(const std::string& column)
        : TypeDataError(column + " is not in type row!"), _column(column) {}
    const std::string& column() const { return _column; }

private:
    std::string _column;
};

}  // namespace vantrel
