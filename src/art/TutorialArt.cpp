// The tutorial's interface pieces.
//
// "Pointer": a root "Pointer" with a child "rotator" (the part that turns toward the target)
// holding two hand pictures, "hand1" (pressing, with tap rings) and "hand2" (lifted). Both put
// the fingertip on the pointer's position, so turning and switching keep the tip in place.
// "Ghost1": a see-through picture of a level-1 loot, the item a drag is shown with.
// "TutorialBlocker": a dim layer over the whole screen that catches every touch.
// None of the pointer's or ghost's images catch touches themselves.

#include <cmath>

#include "art/ArtCatalog.h"
#include "art/ArtObjects.h"
#include "art/ArtPaths.h"
#include "art/ArtStyle.h"
#include "engine/SpriteLibrary.h"
#include "engine/ui/Image.h"

namespace vantrel::art {

namespace {

constexpr glm::ivec2 kHandSize{170, 230};
constexpr glm::vec2 kFingertip{70, 192};
constexpr glm::vec2 kHandPivot{kFingertip.x / kHandSize.x, kFingertip.y / kHandSize.y};

std::vector<glm::vec2> rotatedRect(glm::vec2 center, glm::vec2 size, float degrees) {
    float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    std::vector<glm::vec2> out;
    for (glm::vec2 q : {glm::vec2{-1, -1}, glm::vec2{1, -1}, glm::vec2{1, 1}, glm::vec2{-1, 1}}) {
        glm::vec2 v = q * size * 0.5f;
        out.push_back(center + glm::vec2(v.x * c - v.y * s, v.x * s + v.y * c));
    }
    return out;
}

// A white glove pointing up, fingertip at kFingertip, drawn in hand units around it.
void paintGlove(Painter& p, float shadowLift) {
    const glm::vec2 o = kFingertip - glm::vec2(60, 188);  // the hand was drawn with its tip at (60, 188)
    p.save().translate(o);
    Tones glove = tonesOf(Colors::hex(0xFFFFFF));
    glove.base = Colors::hex(0xF4F7FC);
    glove.dark = Colors::hex(0xC9D4E4);
    Color ink = Colors::hex(0x26305A);
    Path finger = Path::roundedRect(46, 100, 28, 88, 14);
    Path palm = Path::roundedRect(40, 30, 84, 86, 28);
    Path curled = Path::roundedRect(70, 92, 52, 26, 13);
    curled.add(Path::roundedRect(76, 68, 48, 26, 13)).add(Path::roundedRect(74, 44, 46, 26, 13));
    Path thumb = Path::roundedPolygon(rotatedRect({50, 64}, {52, 24}, 38), 11);
    Path hand = palm;
    hand.add(finger).add(curled).add(thumb);
    Path cuff = Path::roundedRect(38, 6, 88, 30, 9);
    Path all = hand;
    all.add(cuff);
    p.shadow(all, Colors::withAlpha(Colors::hex(0x0B1030), 0.35f), {3 + shadowLift, -4 - shadowLift * 1.4f},
             4 + shadowLift);
    p.fill(hand, litGradient({40, 30, 84, 158}, glove));
    // Creases between the folded fingers and along the thumb.
    p.stroke(Path::polygon({{82, 93}, {112, 93}}), Colors::withAlpha(ink, 0.55f), 2.5f);
    p.stroke(Path::polygon({{86, 69}, {114, 69}}), Colors::withAlpha(ink, 0.55f), 2.5f);
    p.stroke(Path::polygon(rotatedRect({50, 64}, {44, 0.1f}, 38)), Colors::withAlpha(glove.dark, 0.9f), 2.0f);
    p.fill(Path::roundedRect(51, 150, 8, 30, 4), Colors::withAlpha(Colors::white, 0.9f));
    Tones sleeve = tonesOf(Colors::hex(0x3FA0FF));
    p.fill(cuff, litGradient({38, 6, 88, 30}, sleeve));
    p.fill(Path::roundedRect(44, 26, 76, 5, 2.5f), Colors::withAlpha(Colors::white, 0.4f));
    p.outline(all, ink, 4.5f);
    p.restore();
}

void paintHandLifted(Painter& p) {
    p.save().translate({8, -12});
    paintGlove(p, 6);
    p.restore();
}

void paintHandPressing(Painter& p) {
    Color ring = Colors::hex(0xFFFFFF), ink = Colors::hex(0x26305A);
    for (float r : {24.0f, 36.0f}) {
        Path arc;
        arc.arc(kFingertip, r, 25, 155);
        p.stroke(arc, ink, 8.5f);
        p.stroke(arc, ring, 4.5f);
    }
    p.save().translate(kFingertip).scale(0.93f).translate(-kFingertip);
    paintGlove(p, 0);
    p.restore();
}

GameObject* buildPointer(Scene& scene, Transform* parent) {
    GameObject* root = scene.createUIObject("Pointer", parent);
    root->rectTransform()->sizeDelta = kHandSize;
    root->rectTransform()->pivot = kHandPivot;
    GameObject* rotator = scene.createUIObject("rotator", &root->transform());
    rotator->rectTransform()->sizeDelta = glm::vec2(0.0f);
    addImageChild(scene, &rotator->transform(), "hand1", "tutorial/hand_press", kHandSize, kHandPivot);
    Image* lifted = addImageChild(scene, &rotator->transform(), "hand2", "tutorial/hand_point", kHandSize, kHandPivot);
    lifted->gameObject().setActive(false);
    return root;
}

GameObject* buildGhost(Scene& scene, Transform* parent) {
    GameObject* root = scene.createUIObject("Ghost1", parent);
    root->rectTransform()->sizeDelta = {200, 200};
    auto* image = root->addComponent<Image>();
    image->sprite = SpriteLibrary::load(ArtPaths::loot(1));
    image->color = Colors::withAlpha(Colors::white, 0.75f);
    image->raycastTarget = false;
    return root;
}

GameObject* buildBlocker(Scene& scene, Transform* parent) {
    GameObject* root = scene.createUIObject("TutorialBlocker", parent);
    RectTransform* rt = root->rectTransform();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* image = root->addComponent<Image>();
    image->color = Colors::withAlpha(Colors::hex(0x0B1030), 0.45f);
    image->raycastTarget = true;
    return root;
}

}  // namespace

void addTutorialArt(ArtCatalog& catalog) {
    catalog.addSprite("tutorial/hand_point", [] { return Sprite::fromRecipe(kHandSize, paintHandLifted, kHandPivot); });
    catalog.addSprite("tutorial/hand_press", [] { return Sprite::fromRecipe(kHandSize, paintHandPressing, kHandPivot); });
    catalog.addTemplate(ArtPaths::kPointer, buildPointer);
    catalog.addTemplate(ArtPaths::kGhost1, buildGhost);
    catalog.addTemplate(ArtPaths::kTutorialBlocker, buildBlocker);
}

}  // namespace vantrel::art
