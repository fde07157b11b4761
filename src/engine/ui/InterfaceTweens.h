#pragma once
// Tweens of the interface toolkit's fields: a group's alpha, a graphic's colour alpha, a text's
// size. They live with the toolkit, above the tweens they are made of.

#include "engine/anim/Tweens.h"

namespace vantrel {
class CanvasGroup;
class Graphic;
class Text;
}  // namespace vantrel

namespace vantrel::Tweens {

TweenPtr fade(CanvasGroup& group, float end, float duration);
TweenPtr fade(Graphic& graphic, float end, float duration);
TweenPtr fontSize(Text& text, float end, float duration);

}  // namespace vantrel::Tweens
