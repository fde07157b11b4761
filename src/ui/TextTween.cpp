/*
 * A number reaches the screen through setValue, which either writes it at once or tweens _value
 * towards it. Both ways end in updateText, which adds the offset, formats, writes the text and
 * fades the enclosing group when the result reaches or leaves zero. A bound expression feeds its
 * progress into the same setValue. start builds the number format before it binds, and onDestroy
 * cuts the tween and the binding, whose callbacks hold a plain pointer to this object.
 */
#include "ui/TextTween.h"

#include <cmath>
#include <cstdio>

#include "core/Helpers.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/text/TextMesh.h"
#include "engine/anim/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InterfaceTweens.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"

namespace vantrel {

std::string formatNumber(double value, const std::string& format) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // An empty format groups with no decimals. Otherwise the letter decides on commas and the
    // number after it on decimals: 1234567.5 gives "1,234,567.50" with "N2" and "1234567.50" with
    // "F2".
    bool grouped = format.empty() || format[0] == 'N' || format[0] == 'n';
    int decimals = 0;
    if (format.size() > 1) decimals = std::clamp(std::atoi(format.c_str() + 1), 0, 15);
    double scale = std::pow(10.0, decimals);
    // Rounding the absolute value treats both signs alike: with no decimals 2.5 becomes 3 and -2.5
    // becomes -3.
    double rounded = std::round(std::abs(value) * scale) / scale;  // half away from zero
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    std::string digits(buf);
    std::string whole = digits.substr(0, digits.find('.'));
    std::string fraction = digits.size() > whole.size() ? digits.substr(whole.size()) : "";
    if (grouped)
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<size_t>(i), ",");
    // A value that rounds to zero loses its sign: -0.004 with two decimals reads "0.00", not
    // "-0.00".
    bool negative = value < 0 && rounded != 0.0;
    return (negative ? "-" : "") + whole + fraction;
}

TweenPtr TextTween::setValue(float f, AnimationMode animationMode, std::function<void()> callback) {
    if (_destroyed) {
        Debug::logWarning("Set value called on a destroyed Polishing Text Tween!");
        return nullptr;
    }
    // The first value is normally written without animation, so a label does not count up from its
    // initial value when it appears. _tweenFirst or the mode Always animates it anyway.
    bool first = !_firstSet && !_tweenFirst;
    if (animationMode != AnimationMode::Always && (first || animationMode == AnimationMode::Never)) {
        _value = f;
        updateText();
        if (callback) callback();
    } else {
        _tween = Tweens::to<float>([this] { return _value; },
                                   [this](float v) {
                                       _value = v;
                                       updateText();
                                   },
                                   f, _duration, this);
        _tween->setEase(_ease);
        if (callback) _tween->onComplete(std::move(callback));
    }
    _firstSet = true;
    return _tween;
}

void TextTween::setDuration(float d) {
    _duration = d;
    updateText();
}

void TextTween::setOffset(float o) {
    _offset = o;
    updateText();
}

void TextTween::setText(std::string prefix, std::string suffix) {
    _prefix = std::move(prefix);
    _suffix = std::move(suffix);
}

std::string TextTween::format(float f) const {
    std::string number = _useSigFigs ? Localization::Amount(f, true) : formatNumber(f, _format);
    return _prefix + number + _suffix;
}

void TextTween::updateText() {
    if (_destroyed) return;
    float v = _value + _offset;
    _shownText = format(v);
    writeText(_shownText);
    if (!_hideCanvasGroupIfZero) return;
    // The flag lets a fade start only on a crossing: 0, 5, 7 fades in once, at 5. A negative value
    // leaves the group as it is.
    if (v > 0 && _hiddenCanvasGroup) {
        _hiddenCanvasGroup = false;
        fadeGroup(1.0f, true);
    } else if (v == 0 && !_hiddenCanvasGroup) {
        _hiddenCanvasGroup = true;
        fadeGroup(0.0f, true);
    }
}

void TextTween::start() {
    if (_hideCanvasGroupIfZero) {
        // Hiding and setting the flag come before bind, because bind sets a value straight away
        // and a positive one must find the group marked as hidden to fade it in.
        fadeGroup(0.0f, false);
        _hiddenCanvasGroup = true;
    }
    _format = (_thousandSeparator ? "N" : "F") + std::to_string(_decimalPlaces);
    if (_zorvaneMLSource.empty() || _destroyed) return;
    bind(ZorvaneML::Make(_zorvaneMLSource, nullptr));
}

void TextTween::setZml(ZorvaneMLPtr ml) { bind(std::move(ml)); }

void TextTween::bind(ZorvaneMLPtr ml) {
    // The old expression is released first, so at most one feeds this text. Binding null just
    // unbinds.
    unbind();
    _zml = std::move(ml);
    if (!_zml) return;
    _zml->activateEvents(0);
    _zmlHandle = _zml->onProgress.add([this](ZorvaneML* e) { zmlProgress(e); });
    // The current progress is shown once even when _zmlListenForChanges is off; that switch only
    // gates later events.
    setValue(static_cast<float>(_zml->progress()), AnimationMode::Default, nullptr);
}

void TextTween::unbind() {
    if (!_zml) return;
    // The handle belongs to this expression's event, so it is removed before the expression is let
    // go.
    _zml->onProgress.remove(_zmlHandle);
    _zml->dispose();
    _zml.reset();
}

void TextTween::zmlProgress(ZorvaneML*) {
    if (_zmlListenForChanges) updateZmlValue();
}

void TextTween::zmlAutoUpdateOn() {
    _zmlListenForChanges = true;
    // Catches up with progress made while changes were being ignored.
    updateZmlValue();
}

void TextTween::updateZmlValue() {
    if (_zml) setValue(static_cast<float>(_zml->progress()), AnimationMode::Default, nullptr);
}

// With no text element anywhere, the text is only kept (shownText) for when one is set.
void TextTween::writeText(const std::string& text) {
    // The assigned element wins, then a Text on this object, then a TextMesh; only one is written.
    if (Text* t = _text.get()) {
        t->text = text;
    } else if (Text* own = getComponent<Text>()) {
        own->text = text;
    } else if (TextMesh* world = getComponent<TextMesh>()) {
        world->text = text;
    }
}

// The enclosing panel's group: the nearest CanvasGroup at or above this object.
void TextTween::fadeGroup(float alpha, bool animate) {
    if (!gameObject().activeInHierarchy()) return;
    CanvasGroup* group = getComponentInParent<CanvasGroup>();
    if (!group) return;
    // Two running fades would both drive the same alpha, so the older one is stopped.
    if (_groupFade) _groupFade->kill();
    if (!animate) {
        group->alpha = alpha;
        return;
    }
    _groupFade = Tweens::fade(*group, alpha, kGroupFadeTime);
}

void TextTween::onDestroy() {
    // Set first, so an update triggered by the steps below stops at the check in updateText.
    _destroyed = true;
    if (_tween && _tween->isActive()) _tween->kill(false);
    unbind();
}

}  // namespace vantrel
