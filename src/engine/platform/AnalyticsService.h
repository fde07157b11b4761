#pragma once
// The engine's analytics service: one call that records a custom event. The desktop build
// appends each event as one JSON line to <data>/analytics.jsonl (rotated to analytics.1.jsonl
// at 1 MiB); tests put in a recorder. Nothing is ever read back.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace vantrel {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void customEvent(const std::string& name, const Value& fields) = 0;
    virtual std::string version() const = 0;

    static AnalyticsService& instance();
    static void set(std::unique_ptr<AnalyticsService> service);
};

class JsonLinesAnalytics : public AnalyticsService {
public:
    static constexpr size_t kRotateAt = 1024 * 1024;
    void customEvent(const std::string& name, const Value& fields) override;
    std::string version() const override { return "jsonl-1"; }
};

}  // namespace vantrel
