#pragma once
// A storage engine's failure. `outcomeUnknown` marks a failure in the middle of a commit over a
// lost connection: the batch may or may not be in the database, so it must not be written again
// (that could store it twice) and must not be answered as kept.

#include <stdexcept>
#include <string>

namespace vantrel::server {

class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& what, bool outcomeUnknown = false)
        : std::runtime_error(what), _outcomeUnknown(outcomeUnknown) {}
    bool outcomeUnknown() const { return _outcomeUnknown; }

private:
    bool _outcomeUnknown;
};

}  // namespace vantrel::server
