#include "engine/render/RenderPass.h"

#include <chrono>

#include "engine/paint/Sprite.h"
#include "engine/render/RenderCanvas.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderOrder.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace vantrel {

namespace {
void record(const std::vector<RenderOrderView>& views, glm::ivec2 size, RenderContext& ctx) {
    ctx.beginFrame();
    // Below every camera: black, unless the first camera paints the whole target anyway.
    const RenderOrderView& first = views.front();
    bool covered = first.camera && first.background.a >= 1.0f && first.view.viewport.x <= 0 &&
                   first.view.viewport.y <= 0 && first.view.viewport.width >= size.x &&
                   first.view.viewport.height >= size.y;
    if (!covered) ctx.fillRect(Rect{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)}, {0, 0, 0, 1}, true);
    for (const RenderOrderView& v : views) {
        ctx.pushClip(v.view.viewport);
        if (v.camera && v.background.a > 0.0f) ctx.fillRect(v.view.viewport, v.background, v.background.a >= 1.0f);
        for (const RenderItem& item : v.items) {
            if (item.canvas) item.canvas->drawCanvas(ctx, v.view);
            else item.renderer->draw(ctx, v.view, 1.0f);
        }
        ctx.popClip();
    }
}
}  // namespace

void RenderPass::render(Scene& scene, RenderContext& ctx) {
    if (RenderCanvas::layoutPass) RenderCanvas::layoutPass(scene);
    glm::ivec2 size = ctx.outputSize();
    const auto& views = RenderOrder::frame(scene, size, true);
    {
        // Pictures the frame shows for the first time (or at a new size) are listed as the frame
        // is recorded, then painted together on every core, and the frame is recorded again.
        Sprite::PaintBatch batch;
        record(views, size, ctx);
        if (!batch.empty()) {
            auto start = std::chrono::steady_clock::now();
            int listed = batch.size();
            batch.paint();
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            record(views, size, ctx);  // starts the frame's costs again
            ctx.addPainting(seconds, listed);
        }
    }
    ctx.endFrame();
}

}  // namespace vantrel
