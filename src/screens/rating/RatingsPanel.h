#pragma once
// Asks the player for one to five stars when the shop closes, once the player has come far
// enough (the expression of the setting RatingMLReq) and has not answered yet. "Later" asks
// again after RatingLaterSleep seconds; a rating or "No thanks" ends the asking for good.
// Five stars open the app's store page. Every answer is logged for analytics.
//
// The answer lives in the player's default row: "rating_state" (0 or missing: never asked
// or never answered; 1: later; 2: one to four stars; 3: five stars; 4: declined) and
// "rating_time" (Unix seconds of the last answer).

#include <cstdint>
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Image;
class Text;

class RatingsPanel : public Component {
public:
    static constexpr const char* kTemplate = "RatingsPanel";
    static constexpr const char* kTitle = "Enoying Vantrel?";

    enum State : int32_t { Unanswered = 0, Later = 1, Rated = 2, RatedFive = 3, Declined = 4 };

    // Registers the template and lets the shop's closing ask.
    static void Register();

    // Shows the panel when the player may be asked now, else calls `callback` at once.
    static void Prompt(std::function<void()> callback = {});
    // Whether the player may be asked now (the answer so far, the session's age, the progress).
    static bool Eligible();
    static RatingsPanel* Make(std::function<void()> callback = {});

    // Set by the template.
    Ref<Image> _appIcon;
    Ref<Text> _title;

    void make(std::function<void()> callback);

    void tapRate1() { rate(1); }
    void tapRate2() { rate(2); }
    void tapRate3() { rate(3); }
    void tapRate4() { rate(4); }
    void tapRate5() { rate(5); }
    void tapLater();
    void tapNoThanks();

    void awake() override;

private:
    static void registerLayout();  // RatingsPanelLayout.cpp
    void rate(int stars);
    void setState(State state);
    void close();

    std::function<void()> _callback;
    bool _closing = false;
};

}  // namespace vantrel
