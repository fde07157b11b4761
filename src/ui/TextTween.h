#pragma once
// A number shown as text that counts smoothly to each new value: fed by code (setValue) or
// bound to an expression, whose progress it shows and follows.

#include <functional>
#include <string>

#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "zml/ZorvaneML.h"

namespace vantrel {

class Text;

class TextTween : public Component {
public:
    enum class AnimationMode { Default = 0, Never = 1, Always = 2 };

    // Settings (filled before the component wakes). Without `_text`, the first text element
    // on the same object is written: an interface text, else a world-space text.
    Ref<Text> _text;
    bool _tweenFirst = false;
    float _duration = 0.25f;
    Ease _ease = Ease::Linear;
    int _decimalPlaces = 0;
    bool _thousandSeparator = true;
    std::string _prefix;
    std::string _suffix;
    std::string _zorvaneMLSource;
    bool _hideCanvasGroupIfZero = false;
    bool _useSigFigs = false;

    // Shows `f`: at once the first time (unless _tweenFirst) and in Never mode, otherwise
    // counting from the shown value. Returns the counting tween, if one was started.
    TweenPtr setValue(float f, AnimationMode animationMode = AnimationMode::Default,
                      std::function<void()> callback = nullptr);

    float value() const { return _value; }
    float duration() const { return _duration; }
    void setDuration(float d);
    float offset() const { return _offset; }
    void setOffset(float o);
    // New prefix and suffix, shown from the next redraw.
    void setText(std::string prefix, std::string suffix);
    // Replaces the expression source; it is read at start only.
    void setMLSource(std::string ml) { _zorvaneMLSource = std::move(ml); }

    const ZorvaneMLPtr& zml() const { return _zml; }
    void setZml(ZorvaneMLPtr ml);
    void zmlAutoUpdateOn();
    void zmlAutoUpdateOff() { _zmlListenForChanges = false; }
    bool zmlAutoUpdate() const { return _zmlListenForChanges; }
    void updateZmlValue();

    // The text of a number: prefix + (significant figures | the numeric format) + suffix.
    std::string format(float f) const;
    const std::string& numericFormat() const { return _format; }
    // The text of the last redraw.
    const std::string& shownText() const { return _shownText; }
    bool hiddenCanvasGroup() const { return _hiddenCanvasGroup; }
    const TweenPtr& tween() const { return _tween; }

    static constexpr float kGroupFadeTime = 0.25f;

    // Writes the current value into the text element.
    void updateText();

    void start() override;
    void onDestroy() override;

private:
    void bind(ZorvaneMLPtr ml);
    void unbind();
    void zmlProgress(ZorvaneML*);
    void writeText(const std::string& text);
    void fadeGroup(float alpha, bool animate);
    TweenPtr _groupFade;

    float _value = 0.0f;
    bool _zmlListenForChanges = true;
    bool _hiddenCanvasGroup = false;
    std::string _format = "N0";
    bool _firstSet = false;
    ZorvaneMLPtr _zml;
    EventHandle _zmlHandle;
    TweenPtr _tween;
    float _offset = 0.0f;
    bool _destroyed = false;
    std::string _shownText;
};

// The standard numeric formats "N<d>" (thousands grouped with ",") and "F<d>" (no grouping),
// "." before the decimals, rounding half away from zero.
std::string formatNumber(double value, const std::string& format);

}  // namespace vantrel
