/*
 * Builds expressions from text, lists or cells, and holds the progress arithmetic and change
 * reporting that they share. A change reaches sendProgress, which raises onProgress and passes it
 * up to the parent node. With an event frequency set, a leaf then stops listening for a while and
 * compares its progress when the pause ends.
 */
#include "zml/ZorvaneML.h"

#include <algorithm>
#include <cmath>

#include "core/Game.h"
#include "engine/base/JsonDepth.h"
#include "store/User.h"
#include "zml/ZorvaneMLLeafCell.h"
#include "zml/ZorvaneMLNode.h"

namespace vantrel {
namespace {

ZorvaneObject* orMe(ZorvaneObject* who) { return who ? who : Game::Me(); }

std::shared_ptr<Value> parseList(const std::string& ml) {
    auto parsed = json::parseOutside<Value>(ml.empty() ? std::string_view("[]") : std::string_view(ml));
    if (!parsed || !parsed->is_array()) return nullptr;
    return std::make_shared<Value>(std::move(*parsed));
}

}  // namespace

ZorvaneMLPtr ZorvaneML::Make(const std::string& ml, ZorvaneObject* who) {
    auto node = ZorvaneMLNode::Create(orMe(who));
    if (auto list = parseList(ml)) node->addTokens(list);
    return node;
}

ZorvaneMLPtr ZorvaneML::Make(const char* ml, ZorvaneObject* who) { return Make(std::string(ml ? ml : ""), who); }

ZorvaneMLPtr ZorvaneML::Make(std::shared_ptr<Value> tokens, ZorvaneObject* who) {
    auto node = ZorvaneMLNode::Create(orMe(who));
    if (tokens && tokens->is_array()) node->addTokens(tokens);
    return node;
}

ZorvaneMLPtr ZorvaneML::Make(const Value& value, ZorvaneObject* who) {
    if (value.is_array()) return Make(std::make_shared<Value>(value), who);
    return Make(toText(value), who);
}

void ZorvaneML::dispose() {
    _disposed = true;
    // During a pause the listeners are already gone; the pending callback sees _disposed and does
    // not add them back.
    if (_events && !_eventsTemporarilyOff) removeEventListeners();
}

// Answers true whenever the two can't be compared: only single leaves with equal rowKey, rowSet
// and column reach the sum. With progress 3 and target 10, a reward of 5 gives 10 <= 8, false; a
// reward of 7 gives true.
bool ZorvaneML::wouldBeResolvedBy(ZorvaneML& other) {
    if (canAfford()) return true;
    const auto* mine = tokens();
    const auto* theirs = other.tokens();
    if (!mine || !theirs || mine->size() != 1 || theirs->size() != 1) return true;
    auto* a = dynamic_cast<ZorvaneMLLeafCell*>(mine->front().get());
    auto* b = dynamic_cast<ZorvaneMLLeafCell*>(theirs->front().get());
    if (!a || !b) return true;
    auto textOf = [](const ZorvaneMLLeaf& leaf, const char* key) {
        auto it = leaf.data().find(key);
        return it == leaf.data().end() ? std::string() : toText(*it);
    };
    for (const char* key : {"rowKey", "rowSet", "column"})
        if (textOf(*a, key) != textOf(*b, key)) return true;
    return target() <= progress() + other.target();
}

float ZorvaneML::progressPercent() {
    const float p = static_cast<float>(progress());
    const float t = static_cast<float>(target());
    if (t == 0.0f && p == 0.0f) return 1.0f;
    const float ratio = p / t;
    // clamp would let a NaN through. A positive progress over target 0 is infinity and clamps to
    // 1.
    if (std::isnan(ratio)) return 0.0f;
    return std::clamp(ratio, 0.0f, 1.0f);
}

double ZorvaneML::progressHuman() { return progress() - relativeOffset(); }

double ZorvaneML::targetHuman() { return target() - relativeOffset(); }

// With offset 100, progress 150 and target 300 this gives 50 / 200 = 0.25.
float ZorvaneML::progressPercentHuman() {
    const double offset = relativeOffset();
    return static_cast<float>((progress() - offset) / (target() - offset));
}

void ZorvaneML::activateEvents(float eventFrequency) {
    if (_events) return;
    _events = true;
    setEventFrequency(eventFrequency);
    addEventListeners();
}

void ZorvaneML::sendProgress() {
    // A listener may drop the last reference to this expression; stay alive until done.
    ZorvaneMLPtr keep = shared_from_this();
    if (!onProgress.empty()) onProgress.raise(this);
    if (auto parent = _parent.lock()) parent->sendProgress();
    // Only leaves pause; a node passes on each report it gets.
    if (eventFrequency() > 0 && !isNode() && !_eventsTemporarilyOff) {
        // Without a hub nothing could end the pause, so the token keeps listening instead.
        if (!Game::Singleton()) return;
        // Nothing is heard during the pause, so this value is what reveals a change when it ends.
        _offProgress = progress();
        _eventsTemporarilyOff = true;
        removeEventListeners();
        scheduleAfterTemporaryOff();
    }
}

void ZorvaneML::scheduleAfterTemporaryOff() {
    Game* hub = Game::Singleton();
    if (!hub) {
        // The hub went away during a pause: listen again rather than stay deaf.
        _eventsTemporarilyOff = false;
        addEventListeners();
        return;
    }
    // A weak reference, so a waiting callback doesn't keep a dropped expression alive.
    std::weak_ptr<ZorvaneML> self = weak_from_this();
    hub->DelayedCallback(
        [self] {
            if (auto ml = self.lock()) ml->afterTemporaryOff();
        },
        eventFrequency());
}

void ZorvaneML::afterTemporaryOff() {
    if (_disposed) return;
    ZorvaneMLPtr keep = shared_from_this();
    const double now = progress();
    // Listening resumes only after a pause in which progress stood still. If it went from 3 to 5
    // meanwhile, that is reported once and another pause begins; still 5 at its end, the listeners
    // return. A change that reverts within one pause goes unreported.
    if (now != _offProgress) {
        scheduleAfterTemporaryOff();
        _offProgress = now;
        if (!onProgress.empty()) onProgress.raise(this);
        if (auto parent = _parent.lock()) parent->sendProgress();
    } else if (_eventsTemporarilyOff) {
        _eventsTemporarilyOff = false;
        addEventListeners();
    }
}

}  // namespace vantrel
