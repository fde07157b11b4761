#pragma once
// A scriptable ad service for tests: placements are ready or not as the test says, events
// are raised on request, and shows wait for the test to answer them (or are answered at
// once with `autoResult`).

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdService.h"

namespace vantrel::test {

class FakeAdService : public AdService {
public:
    bool supported = true;
    std::map<std::string, bool> ready;
    std::map<std::string, bool> bannerReady;
    std::optional<AdShowResult> autoResult;
    int readyQueries = 0;
    int bannerQueries = 0;
    std::vector<std::string> shownBanners;
    std::vector<std::string> shown;  // service placements of every show
    std::string initializedWith;

    bool isSupported() const override { return supported; }
    void initialize(const std::string& gameId, bool testMode) override {
        initializedWith = gameId + (testMode ? " test" : "");
    }
    bool isReady(const std::string& id) override {
        ++readyQueries;
        return ready[id];
    }
    AdContent getPlacementContent(const std::string& id) override { return {id, ready[id]}; }
    void show(const AdContent& content, ShowCallback onFinish) override {
        shown.push_back(content.placementId);
        if (!content.showable) {
            onFinish(AdShowResult::Failed);
            return;
        }
        if (autoResult) {
            onFinish(*autoResult);
            return;
        }
        pending.push_back(std::move(onFinish));
    }
    bool isBannerReady(const std::string& id) override {
        ++bannerQueries;
        return bannerReady[id];
    }
    void showBanner(const std::string& id) override { shownBanners.push_back(id); }

    // Makes a placement ready (or not) and, when asked, raises content-ready for it.
    void setReady(const std::string& id, bool isReady, bool announce = false) {
        ready[id] = isReady;
        if (announce && isReady) onContentReady.raise(id);
    }
    void changeState(const std::string& id, AdPlacementState state) {
        ready[id] = state == AdPlacementState::Ready;
        onContentStateChanged.raise(id, state);
    }
    // Answers the oldest show still waiting; false when none waits.
    bool answer(AdShowResult result) {
        if (pending.empty()) return false;
        ShowCallback cb = std::move(pending.front());
        pending.pop_front();
        cb(result);
        return true;
    }
    size_t waiting() const { return pending.size(); }

private:
    std::deque<ShowCallback> pending;
};

}  // namespace vantrel::test
