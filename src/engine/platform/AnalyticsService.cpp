/*
 * Keeps one analytics service for the process, made on first use if none is set; the default one
 * appends events to a log under the app's data path and drops them while that path is empty.
 */
#include "engine/platform/AnalyticsService.h"

#include <cstdio>
#include <filesystem>

#include "engine/platform/Application.h"

namespace vantrel {
namespace {
std::unique_ptr<AnalyticsService>& slot() {
    // kept across resets: the analytics service the app installs at start-up
    static std::unique_ptr<AnalyticsService> s;
    return s;
}
}  // namespace

AnalyticsService& AnalyticsService::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<JsonLinesAnalytics>();
    return *s;
}

void AnalyticsService::set(std::unique_ptr<AnalyticsService> service) { slot() = std::move(service); }

void JsonLinesAnalytics::customEvent(const std::string& name, const Value& fields) {
    const std::string& dir = Application::persistentDataPath();
    if (dir.empty()) return;
    std::string path = dir + "/analytics.jsonl";
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // Checked before the append, so a file of 1048575 bytes still takes one more whole line; a
    // missing file sets ec and skips the rename.
    if (!ec && size >= kRotateAt) std::filesystem::rename(path, dir + "/analytics.1.jsonl", ec);
    Value line = Value::object();
    line["event"] = name;
    line["fields"] = fields;
    // Invalid UTF-8 is replaced, where the default handler would throw.
    std::string text = line.dump(-1, ' ', false, Value::error_handler_t::replace) + "\n";
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

}  // namespace vantrel
