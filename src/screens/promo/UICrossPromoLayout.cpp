// The cross-promotion panel's layout, in canvas units; it stretches over the place it is put
// in (the main screen's settings card gives it 480 x 410):
//
//   Localization::Get("crosspromo.more_games")        the heading
//   VideoContainer      the video (9:5, as the promotion clips), on a dark frame that also
//                       shows while the video prepares, with "Loading…" on it
//   GameName            the promoted game's name
//
// HiddenContainer is where the video element waits while it prepares: active (the player
// only works on an active object) but drawn at opacity 0 and never hit by pointers.

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "gamedata/Localization.h"
#include "screens/promo/UICrossPromo.h"
#include "ui/Widgets.h"
#include "gamedata/Localization.h"

namespace vantrel {

namespace {

namespace W = Widgets;

constexpr float kHeadingHeight = 70.0f;
constexpr float kVideoHeight = 270.0f;
constexpr float kNameHeight = 70.0f;

RectTransform* band(RectTransform* root, const std::string& name, float top, float height) {
    return W::place(W::element(root, name), {0, 1}, {1, 1}, {0, -top - height * 0.5f}, {0, height});
}

void buildPanel(UICrossPromo& ui, RectTransform* root) {
    CanvasGroup* group = root->gameObject().addComponent<CanvasGroup>();
    ui._group = group;

    Text* heading = W::label(band(root, "Heading", 0, kHeadingHeight), Localization::Get("crosspromo.more_games"), 44, W::Palette::kInk);
    heading->fontStyle = FontStyle::Bold;

    // The frame and the container the playing video is stretched over.
    RectTransform* video = band(root, "Video", kHeadingHeight, kVideoHeight);
    Image* frame = W::plainPanel(video, "VideoFrame", {0, 0}, {0, 0}, W::Palette::kNight, 22);
    W::fill(frame->rectTransform());
    RectTransform* container = W::fill(W::element(&frame->transform(), "VideoContainer"), 8);
    container->gameObject().addComponent<RectMask>();
    ui._container = &container->gameObject();
    // Over the empty frame while a video is on its way.
    Text* loading = W::label(&frame->transform(), Localization::Get("common.loading"), 40,
                             Colors::withAlpha(Colors::white, 0.85f));
    loading->gameObject().setName("Loading");
    loading->raycastTarget = false;
    W::fill(loading->rectTransform());
    loading->gameObject().setActive(false);
    ui._loading = &loading->gameObject();

    RectTransform* hidden = W::fill(W::element(video, "HiddenContainer"), 8);
    CanvasGroup* hiddenGroup = hidden->gameObject().addComponent<CanvasGroup>();
    hiddenGroup->alpha = 0;
    hiddenGroup->interactable = false;
    hiddenGroup->blocksRaycasts = false;
    ui._hiddenContainer = &hidden->gameObject();

    RectTransform* element = W::fill(W::element(hidden, "VideoImage"));
    Image* image = element->gameObject().addComponent<Image>();
    image->raycastTarget = false;
    image->preserveAspect = true;  // the still picture is squarer than the video
    // Frames are converted at the size they are shown (the player measures its image).
    VideoPlayer* player = element->gameObject().addComponent<VideoPlayer>();
    ui._videoPlayer = player;

    Text* name = W::bestFitLabel(band(root, "Name", kHeadingHeight + kVideoHeight, kNameHeight), "", 42,
                                 W::Palette::kInk, 20);
    name->gameObject().setName("GameName");
    ui._text = name;

    // The whole frame is the tap target: the player taps the video itself.
    frame->raycastTarget = true;
    Button* tap = frame->gameObject().addComponent<Button>();
    tap->onClick += [&ui] { ui.tapPlay(); };
}

}  // namespace

GameObject* buildUICrossPromoLayout(Scene& scene, Transform* parent) {
    GameObject* rootObject = scene.createUIObject("UICrossPromo", parent);
    if (parent) rootObject->setLayer(parent->gameObject().layer());
    RectTransform* root = W::fill(rootObject->rectTransform());
    rootObject->addComponentWith<UICrossPromo>([&](UICrossPromo& ui) { buildPanel(ui, root); });
    return rootObject;
}

}  // namespace vantrel
