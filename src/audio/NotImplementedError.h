#pragma once
// Raised by the audio players' class-wide operations when the player they need does not exist,
// and by the positional sound that the game does not support.

#include <stdexcept>

namespace vantrel {

class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace vantrel
