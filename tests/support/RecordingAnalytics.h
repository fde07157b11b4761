#pragma once
// An analytics service that keeps every event it is given, for tests to read.

#include <string>
#include <vector>

#include "engine/platform/AnalyticsService.h"

namespace vantrel {

class RecordingAnalytics : public AnalyticsService {
public:
    struct Entry {
        std::string name;
        Value fields;
    };
    void customEvent(const std::string& name, const Value& fields) override { entries.push_back({name, fields}); }
    std::string version() const override { return "recording"; }
    std::vector<Entry> entries;
};

}  // namespace vantrel
