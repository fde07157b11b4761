#pragma once
// One ad format's driver, shared by every placement of that format.

#include <functional>

namespace vantrel {

class AdTypeDriver {
public:
    using Callback = std::function<void(bool)>;
    virtual ~AdTypeDriver() = default;
    // An ad can be shown now.
    virtual bool isAvailable() = 0;
    // The driver's first loading attempt has ended.
    virtual bool isLoaded() = 0;
    // Shows an ad; `callback(success)` runs once (when given).
    virtual void play(Callback callback) = 0;
};

}  // namespace vantrel
