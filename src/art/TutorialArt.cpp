// The tutorial's interface pieces.
//
// "Pointer": a root "Pointer" with a child "rotator" (the part that turns toward the target)
// holding two hand pictures, "hand1" (pressing, with tap rings) and "hand2" (lifted); the
// tutorial's `Pointer` component shows them in turn so the hand taps. Both put the fingertip on the pointer's position, so turning
// and switching keep the tip in place.
// "Ghost1": a see-through picture of a level-1 loot, the item a drag is shown with; its
// position is a little below the picture's centre, where a loot's platform is.
// "TutorialBlocker": a dim layer over the whole screen that catches every touch.
// None of the pointer's or ghost's images catch touches themselves.

#include <cmath>

#include "art/ArtCatalog.h"
#include "art/ArtObjects.h"
#include "art/ArtPaths.h"
#include "art/ArtStyle.h"
#include "art/SceneNames.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"

namespace vantrel::art {

namespace {

constexpr glm::ivec2 kHandSize{170, 250};
constexpr glm::vec2 kFingertip{70, 210};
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
    const glm::vec4 folded[] = {{72, 40, 50, 28}, {76, 64, 50, 28}, {72, 88, 50, 28}};
    Path thumb = Path::roundedPolygon(rotatedRect({52, 62}, {54, 25}, 38), 12);
    Path cuff = Path::roundedRect(38, 6, 88, 30, 9);
    Path all = palm;
    all.add(finger).add(thumb).add(cuff);
    for (glm::vec4 f : folded) all.add(Path::roundedRect(f.x, f.y, f.z, f.w, f.w / 2));
    p.shadow(all, Colors::withAlpha(Colors::hex(0x0B1030), 0.35f), {3 + shadowLift, -4 - shadowLift * 1.4f},
             4 + shadowLift);
    Paint white = litGradient({40, 30, 90, 158}, glove);
    // Back to front, each part with its own edge, so the folded fingers and the thumb read.
    p.fill(palm, white);
    p.outline(palm, ink, 4);
    for (glm::vec4 f : folded) {
        Path part = Path::roundedRect(f.x, f.y, f.z, f.w, f.w / 2);
        p.fill(part, white);
        p.outline(part, ink, 4);
    }
    p.fill(finger, white);
    p.outline(finger, ink, 4);
    p.fill(Path::roundedRect(51, 150, 7, 30, 3.5f), Colors::withAlpha(Colors::white, 0.95f));
    p.fill(thumb, white);
    p.outline(thumb, ink, 4);
    Tones sleeve = tonesOf(Colors::hex(0x3FA0FF));
    p.fill(cuff, litGradient({38, 6, 88, 30}, sleeve));
    p.outline(cuff, ink, 4);
    p.fill(Path::roundedRect(44, 26, 76, 5, 2.5f), Colors::withAlpha(Colors::white, 0.4f));
    p.outline(all, ink, 4.5f);
    p.restore();
}

void paintHandLifted(Painter& p) {
    p.save().translate({8, -10});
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
    GameObject* rotator = scene.createUIObject(SceneNames::kRotator, &root->transform());
    // On the root's pivot, the fingertip (not the middle of its rectangle): the hands turn
    // around the point the pointer is placed on.
    rotator->rectTransform()->anchorMin = kHandPivot;
    rotator->rectTransform()->anchorMax = kHandPivot;
    rotator->rectTransform()->sizeDelta = glm::vec2(0.0f);
    addImageChild(scene, &rotator->transform(), "hand1", "tutorial/hand_press", kHandSize, kHandPivot);
    Image* lifted = addImageChild(scene, &rotator->transform(), "hand2", "tutorial/hand_point", kHandSize, kHandPivot);
    lifted->gameObject().setActive(false);
    return root;
}

GameObject* buildGhost(Scene& scene, Transform* parent) {
    GameObject* root = scene.createUIObject("Ghost1", parent);
    root->rectTransform()->sizeDelta = {200, 200};
    // Placed on a platform's centre, the picture stands where a loot stands: a little above it.
    root->rectTransform()->pivot = {0.5f, 0.2f};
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
