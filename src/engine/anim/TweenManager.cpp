/*
 * Keeps the list of playing tweens and moves them along on game time. A new tween is stamped with
 * the current time and appended; tick() then brings it up to the present once a frame and drops
 * those that have finished. Tweens marked _nested are skipped here and removed from the list at
 * the next tick.
 */
#include "engine/anim/TweenManager.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/scene/Stage.h"

namespace vantrel {

TweenManager& TweenManager::instance() {
    if (!sCurrent) Stage::scene();  // starts the engine, which makes the manager
    if (!sCurrent) {
        static TweenManager* orphan = new TweenManager();  // a program without the director
        return *orphan;
    }
    return *sCurrent;
}

void TweenManager::add(TweenPtr t) {
    t->_clockMark = Time::time();
    _tweens.push_back(std::move(t));
}

void TweenManager::tick() {
    double now = Time::time();
    // Tweens made by callbacks during this loop join it with no time passed.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        // The shared pointer is copied because a callback may append to _tweens and move its
        // storage, or clear it, while this tween is still running.
        TweenPtr t = _tweens[i];
        if (t->_nested || !t->isActive()) continue;
        if (t->targetLost()) {
            t->killQuietly();
            continue;
        }
        t->advanceTo(now);
    }
    std::erase_if(_tweens, [](const TweenPtr& t) { return t->_nested || !t->isActive(); });
}

int TweenManager::kill(const SceneThing* target, bool complete) {
    if (!target) return 0;
    // Matches are gathered before the first kill, so that a kill that changes _tweens cannot upset
    // the loop over it.
    std::vector<TweenPtr> hit;
    for (auto& t : _tweens)
        if (!t->_nested && t->isActive() && t->target() == target) hit.push_back(t);
    for (auto& t : hit) t->kill(complete);
    return static_cast<int>(hit.size());
}

void TweenManager::killAll(bool complete) {
    std::vector<TweenPtr> all = _tweens;
    for (auto& t : all)
        if (!t->_nested) t->kill(complete);
    _tweens.clear();
}

bool TweenManager::isTweening(const SceneThing* target) const {
    return target && std::any_of(_tweens.begin(), _tweens.end(), [&](const TweenPtr& t) {
               return !t->_nested && t->isActive() && t->target() == target;
           });
}

int TweenManager::activeCount() const {
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(),
                                          [](const TweenPtr& t) { return !t->_nested && t->isActive(); }));
}

}  // namespace vantrel
