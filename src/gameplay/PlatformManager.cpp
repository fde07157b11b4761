#include "gameplay/PlatformManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "art/ArtPaths.h"
#include "art/SceneNames.h"
#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/Engine.h"
#include "engine/anim/Tweens.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/scene/Transform.h"
#include "gamedata/Settings.h"
#include "gameplay/Loot.h"
#include "gameplay/Platform.h"
#include "store/User.h"
#include "ui/CanvasManager.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

namespace {

float lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

User* me() { return Game::Me(); }

}  // namespace

void PlatformManager::awake() {
    MonoStateMachine::awake();
    toState<StateWaiting>();
}

void PlatformManager::load(std::function<void()> callback) {
    if (!std::dynamic_pointer_cast<StateWaiting>(state())) return;
    if (auto loading = toState<StateLoading>()) loading->with(std::move(callback));
}

void PlatformManager::StateLoading::with(std::function<void()> callback) {
    _callback = std::move(callback);
    if (User* user = me()) {
        ZorvaneRowSet& rows = user->platforms();
        while (rows.count() < Settings::StartingPlatformCount) {
            ZorvaneRowPtr row = rows.createAutoIncrement();
            row->set("type", row->get<int32_t>("id") == 1 ? 2 : 1);
        }
        for (const ZorvaneRowPtr& row : rows.toList())
            if (Platform* p = m->build(row)) m->_platformList.emplace_back(p);
    }
    m->arrangePlatforms();
    // A new screen size (a resized window, a turned phone) lays the grid out again.
    _resized = Screen::onSizeChanged().add([relayout = guarded([this] { m->arrangePlatforms(); })](glm::ivec2) {
        relayout();
    });
    if (_callback) _callback();
}

void PlatformManager::StateLoading::exit() {
    MonoState::exit();
    Screen::onSizeChanged().remove(_resized);
}

// Tries the model named by the row's type, then the ordinary platform, then a bare object with a
// collider. The caller must put the result into _platformList, since nothing here does.
Platform* PlatformManager::build(ZorvaneRowPtr row) {
    TypeRowPtr type = row->type();
    std::string model = type ? type->getOrDefault<std::string>("model", "") : "";
    GameObject* g = model.empty() ? nullptr : Helpers::Create(model);
    if (!g) {
        Debug::logError("Platform " + std::to_string(row->get<int32_t>("id")) + " has no model \"" + model +
                        "\"; showing an ordinary platform");
        g = Helpers::Create(ArtPaths::kPlatformOrdinary);
    }
    if (!g) {
        // No art at all: an invisible platform that still takes touches.
        g = scene().createObject("Platform");
        g->addComponent<BoxCollider>();
        g->setLayer(Platform::kLayer);
    }
    auto* p = g->getComponent<Platform>();
    // A template may already carry the component; adding another would leave two on one object.
    if (!p) p = g->addComponent<Platform>();
    p->setRow(row, platformCount());
    // Needs setRow first, because id() reads the row and gives 0 without one.
    g->setName("Platform " + std::to_string(p->id()));
    return p;
}

// Skips entries whose Ref is empty, so the result can be shorter than platformCount().
std::vector<Platform*> PlatformManager::platforms() const {
    std::vector<Platform*> out;
    out.reserve(_platformList.size());
    for (const auto& p : _platformList)
        if (p) out.push_back(p.get());
    return out;
}

std::vector<Platform*> PlatformManager::grassesFilled() const {
    std::vector<Platform*> out;
    for (Platform* p : platforms())
        if (p->typeId() == 2 && p->lootRow()) out.push_back(p);
    return out;
}

Platform* PlatformManager::getById(int32_t platformId) const {
    for (const auto& p : _platformList)
        if (p && p->id() == platformId) return p.get();
    return nullptr;
}

// The row is created before its object, so the new platform is in the user's data even when
// building fails and null comes back.
Platform* PlatformManager::givePlatform(int32_t type) {
    User* user = me();
    if (!user) return nullptr;
    ZorvaneRowPtr row = user->platforms().createAutoIncrement(Value{{"type", type}});
    Platform* p = build(row);
    if (p) _platformList.emplace_back(p);
    arrangePlatforms();
    return p;
}

bool PlatformManager::giveGrass() {
    User* user = me();
    if (!user) return false;
    ZorvaneRowPtr row;
    for (const ZorvaneRowPtr& r : user->platforms())
        if (r->get<int32_t>("type") == 1) {
            row = r;
            break;
        }
    if (!row) return false;
    // Looked up before the new tile joins the list, since both share the same row id.
    Platform* old = getById(row->get<int32_t>("id"));
    // Must precede build, which picks the model by the row's type.
    row->set("type", 2);
    Platform* fresh = build(row);
    if (!fresh) return false;
    auto at = std::find_if(_platformList.begin(), _platformList.end(), [&](const Ref<Platform>& p) { return p == old; });
    // The test of old matters: with no old tile the search compares against null and could match
    // an empty Ref.
    if (old && at != _platformList.end()) {
        // The new tile appears where the old one stood, instead of flying in from the middle.
        fresh->transform().setPosition(old->transform().position());
        *at = fresh;
        scene().destroy(&old->gameObject());
        // Ends the old tile's subscription now. The new tile listens to the same row, and later
        // updates should reach that one only.
        old->setRow(nullptr);
    } else {
        _platformList.emplace_back(fresh);
    }
    arrangePlatforms();
    return true;
}

// Shuffles a copy, so _platformList keeps its order. Emptiness goes by the row's loot id: a
// platform whose id points at a deleted loot row does not count as empty, although its lootRow()
// is null.
Platform* PlatformManager::randomEmptyPlatform() const {
    std::vector<Platform*> list = platforms();
    Helpers::Shuffle(list);
    for (Platform* p : list)
        if (p->empty()) return p;
    return nullptr;
}

Platform* PlatformManager::nextEmtyPlatofmr() const {
    for (const auto& p : _platformList)
        if (p && p->empty()) return p.get();
    return nullptr;
}

PlatformGrid PlatformManager::Layout(int n, glm::ivec2 screen, float gap) {
    PlatformGrid grid;
    if (n <= 0) return grid;
    int ratio = screen.y > 0 ? screen.x / screen.y : 0;
    float k = lerp01(0.6f, 0.9f, lerp01(0.4375f, 0.75f, static_cast<float>(ratio)));
    grid.cols = std::max(1, static_cast<int>(std::nearbyint(std::sqrt(static_cast<double>(k) * n))));
    grid.rows = (n + grid.cols - 1) / grid.cols;
    // On a tall screen the grid sits a row's half higher, over the buttons below it; on a wide
    // one, where the buttons stand beside it, it is centred.
    const bool wide = screen.x > screen.y;
    float y = (static_cast<float>(grid.rows) + (wide ? -1.0f : 1.0f)) * gap * 0.5f - (wide ? 0.0f : gap * 0.5f);
    float left = gap * 0.5f - gap * static_cast<float>(grid.cols) * 0.5f;
    grid.positions.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int col = i % grid.cols;
        int rowIndex = i / grid.cols;
        grid.positions.emplace_back(left + gap * static_cast<float>(col), y - gap * static_cast<float>(rowIndex), 0.0f);
    }
    return grid;
}

void PlatformManager::arrangePlatforms() {
    std::vector<Platform*> list = platforms();
    PlatformGrid grid = Layout(static_cast<int>(list.size()), Engine::instance().screenSize(), Settings::PlatformGap);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->moveToPhysicalLocation(grid.positions[i]);
        // A loot held by a finger stays with the finger; its drop brings it to the new place.
        if (Loot* loot = list[i]->loot(); loot && !loot->dragging() && !loot->willBeRemoved())
            loot->moveToPlatform(false, false, Platform::kMoveTime);
    }
    Ref<PlatformManager> self(this);
    auto fit = [self] {
        if (self) self->fitCamera();
    };
    waitSeconds(kCameraFitDelay, fit);
    onArranged.raise();
}

namespace {

// How far the interface object `name` reaches into the screen, in pixels: from the bottom edge
// up to its top, or from the top edge down to its bottom. Nothing when it is not on screen.
std::optional<float> interfaceReach(const char* name, bool fromTop) {
    GameObject* g = Engine::instance().scene().find(name);
    RectTransform* rt = g ? g->rectTransform() : nullptr;
    Canvas* canvas = rt ? g->getComponentInParent<Canvas>() : nullptr;
    if (!canvas) return std::nullopt;
    glm::vec3 corners[4];
    RectLayout::worldCorners(*rt, corners);
    float screenH = static_cast<float>(Engine::instance().screenSize().y);
    float reach = 0.0f;
    for (glm::vec3 c : corners) {
        float y = RectLayout::worldToScreenPoint(canvas->eventCamera(), c).y;
        // Screen y counts up from the bottom. On a screen 1000 high, corners at 950 and 900
        // measured from the top give 50 and 100, and the larger one is the reach.
        reach = std::max(reach, fromTop ? screenH - y : y);
    }
    return std::clamp(reach, 0.0f, screenH * 0.45f);
}

// The padding of one side of the view (a fraction of the half height, or width, beyond the
// grid) that keeps the grid clear of `reach` pixels of interface, with a little air.
float paddingFor(float reach, float screenLength) {
    float half = screenLength * 0.5f;
    float covered = reach + screenLength * 0.03f;
    return covered < half * 0.9f ? covered / (half - covered) : 9.0f;
}

// On a wide screen: the strip kept free at the bottom (a banner), and the column beside the
// board for the buy button (its 520 units and air), in canvas units.
constexpr float kLandscapeBottomUnits = 120.0f;
constexpr float kLandscapeColumnUnits = 640.0f;

}  // namespace

glm::vec3 PlatformManager::TrashSpot(const Bounds& board, bool landscape) {
    const float reach = kTrashRadius + kTrashClearance;
    glm::vec3 lo = board.min(), hi = board.max();
    if (landscape) return {lo.x - reach, hi.y - kTrashRadius, 0.0f};
    // On the diagonal out of the corner: as far from the corner as from either edge's line.
    const float d = reach * 0.7072f;
    return {hi.x + d, hi.y + d, 0.0f};
}

::vantrel::Bounds PlatformManager::boardBounds() const {
    std::vector<GameObject*> objects;
    for (Platform* p : platforms()) objects.push_back(&p->gameObject());
    if (objects.empty()) return {};
    return Helpers::Bounds(objects, Helpers::BoundingMethod::Collider, true);
}

glm::vec3 PlatformManager::trashSpot() const {
    glm::ivec2 screen = Engine::instance().screenSize();
    return TrashSpot(boardBounds(), screen.x > screen.y);
}

void PlatformManager::fitCamera() {
    Camera* cam = CameraFinder::Main();
    if (!cam || _platformList.empty()) return;
    glm::ivec2 screenSize = Engine::instance().screenSize();
    const bool landscape = screenSize.x > screenSize.y;
    ::vantrel::Bounds b = boardBounds();
    // The trash can shows beside the board while a loot is dragged: it has to fit too.
    glm::vec3 can = TrashSpot(b, landscape);
    b.encapsulate(::vantrel::Bounds(can, glm::vec3(2.0f * kTrashRadius)));
    float screenH = static_cast<float>(std::max(1, screenSize.y));
    float screenW = static_cast<float>(std::max(1, screenSize.x));
    float scale = 1.0f;
    if (Canvas* root = CanvasManager::RootCanvas(); root && root->scaleFactor() > 0) scale = root->scaleFactor();
    float canvasH = screenH / scale;
    float top = 250.0f / canvasH + 0.05f;
    float bottom = 250.0f / canvasH + 250.0f / screenH + 0.04f;
    float left = 0.025f, right = 0.025f;
    // The main screen's bars may be taller than those paddings allow for: the income figure
    // hangs below the coin counter, the buy button stands above the bottom edge.
    if (auto reach = interfaceReach(SceneNames::kCpsText, true)) top = std::max(top, paddingFor(*reach, screenH));
    if (landscape) {
        // The buttons stand beside the board: the board takes the height down to the
        // banner's strip and leaves a column for the buy button on its right (on its left the
        // trash can's place, within the bounds, makes room for the shop button).
        bottom = paddingFor(kLandscapeBottomUnits * scale, screenH);
        right = paddingFor(kLandscapeColumnUnits * scale, screenW);
    } else if (auto reach = interfaceReach(SceneNames::kCoinContainer, false)) {
        bottom = std::max(bottom, paddingFor(*reach, screenH));
    }
    float least = landscape ? kMinOrthoSizeLandscape : kMinOrthoSize;
    float size = std::max(least, Helpers::CalculateOrthoSize(b, true, top, right, bottom, left));
    if (_cameraTween) _cameraTween->kill();
    _cameraTween = Tweens::orthoSize(*cam, size, kCameraFitTime);
}

}  // namespace vantrel
