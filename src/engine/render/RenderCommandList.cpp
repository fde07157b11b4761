/*
 * Records a frame's drawing as a list of commands, so that it can be compared with another frame's
 * list, replayed in whole or in part, or written out as text. Every recording method goes through
 * one helper that applies the current clip and works out the pixels the command may touch. Those
 * bounds drive both the comparison, which returns the boxes to repaint, and the replay, which
 * skips commands outside the asked region. Textures are held as bare pointers, so they must
 * outlive the list's use.
 */
#include "engine/render/RenderCommandList.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <climits>
#include <cstring>
#include <unordered_map>

namespace vantrel {

// Recorded vertices are handed to SDL through a pointer cast, so size and field offsets have to
// agree with its own vertex type.
static_assert(sizeof(RenderCommandList::Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(RenderCommandList::Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(RenderCommandList::Vertex, u) == offsetof(SDL_Vertex, tex_coord));

void RenderCommandList::clear() {
    _commands.clear();
    _vertices.clear();
    _indices.clear();
    // The clip goes too, so a new recording starts unclipped.
    _clip.reset();
}

// The returned reference is good only until the next command is added, since the vector may move
// its contents; callers fill it in at once.
RenderCommandList::Command& RenderCommandList::add(Kind kind, PixelBox reach) {
    Command& c = _commands.emplace_back();
    c.kind = kind;
    // A pixel to spare around every draw: filtering and edge rules never reach farther.
    reach = {reach.x0 - 1, reach.y0 - 1, reach.x1 + 1, reach.y1 + 1};
    if (_clip) {
        c.clipped = true;
        c.clip = *_clip;
        // With a clip ending at x = 15, a draw over 10 to 20 is first widened to 9 to 21 and then
        // cut to 9 to 15. The spare pixel never reaches past the clip.
        reach = reach.cut({_clip->x, _clip->y, _clip->x + _clip->w, _clip->y + _clip->h});
    }
    c.bounds = reach;
    return c;
}

void RenderCommandList::fill(FloatRect a, glm::u8vec4 color, bool replace) {
    Command& c = add(Kind::Fill, PixelBox::covering(a.x, a.y, a.x + a.w, a.y + a.h));
    c.target = a;
    c.color = color;
    c.replace = replace;
}

namespace {
// The blend mode of a texture doubles as its opacity mark: no blending means every pixel is solid.
// A null texture or a failed query counts as not opaque.
bool markedOpaque(SDL_Texture* t) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    return t && SDL_GetTextureBlendMode(t, &mode) == 0 && mode == SDL_BLENDMODE_NONE;
}
}  // namespace

void RenderCommandList::copy(SDL_Texture* t, const IntRect* source, IntRect d, glm::u8vec4 color) {
    Command& c = add(Kind::Copy, {d.x, d.y, d.x + d.w, d.y + d.h});
    c.texture = t;
    // A null source stands for the whole texture; the flag keeps that apart from a real rectangle.
    c.hasSource = source != nullptr;
    if (source) c.source = *source;
    c.target = FloatRect{static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.w), static_cast<float>(d.h)};
    c.color = color;
}

void RenderCommandList::copyEx(SDL_Texture* t, IntRect source, FloatRect d, glm::u8vec4 color, int flip) {
    Command& c = add(Kind::CopyEx, PixelBox::covering(d.x, d.y, d.x + d.w, d.y + d.h));
    c.texture = t;
    c.hasSource = true;
    c.source = source;
    c.target = d;
    c.color = color;
    c.flip = static_cast<uint8_t>(flip);
}

void RenderCommandList::geometry(SDL_Texture* t, const Vertex* v, int nv, const int* idx, int ni) {
    PixelBox reach{0, 0, 0, 0};
    if (nv > 0) {
        float x0 = v[0].x, y0 = v[0].y, x1 = v[0].x, y1 = v[0].y;
        for (int i = 1; i < nv; ++i) {
            x0 = std::min(x0, v[i].x);
            y0 = std::min(y0, v[i].y);
            x1 = std::max(x1, v[i].x);
            y1 = std::max(y1, v[i].y);
        }
        reach = PixelBox::covering(x0, y0, x1, y1);
    }
    Command& c = add(Kind::Geometry, reach);
    c.texture = t;
    c.firstVertex = static_cast<int>(_vertices.size());
    c.vertexCount = nv;
    c.firstIndex = static_cast<int>(_indices.size());
    c.indexCount = ni;
    // Indices stay relative to the command's own first vertex, so they are copied unchanged: a
    // command whose vertices start at 4 in the shared array still counts from 0.
    _vertices.insert(_vertices.end(), v, v + nv);
    _indices.insert(_indices.end(), idx, idx + ni);
}

// Tells whether two commands from two lists draw alike. Fields that do not matter for a kind are
// left out, such as the source of a copy that has none.
bool RenderCommandList::same(const Command& a, const RenderCommandList& other, const Command& b) const {
    if (a.kind != b.kind || a.texture != b.texture || a.color != b.color || a.clipped != b.clipped ||
        (a.clipped && a.clip != b.clip))
        return false;
    switch (a.kind) {
        case Kind::Fill: return a.replace == b.replace && a.target == b.target;
        case Kind::Copy:
            return a.target == b.target && a.hasSource == b.hasSource && (!a.hasSource || a.source == b.source);
        case Kind::CopyEx: return a.target == b.target && a.source == b.source && a.flip == b.flip;
        case Kind::Geometry:
            // Offsets are not compared, because the same triangles may sit at different places in
            // the two arrays. Vertices are compared byte by byte, so 0.0 and -0.0 count as
            // different, which costs no more than a needless repaint.
            return a.vertexCount == b.vertexCount && a.indexCount == b.indexCount &&
                   std::memcmp(&_vertices[static_cast<size_t>(a.firstVertex)],
                               &other._vertices[static_cast<size_t>(b.firstVertex)],
                               sizeof(Vertex) * static_cast<size_t>(a.vertexCount)) == 0 &&
                   std::equal(_indices.begin() + a.firstIndex, _indices.begin() + a.firstIndex + a.indexCount,
                              other._indices.begin() + b.firstIndex);
    }
    return false;
}

// Strips the commands both lists share at the start and at the end, marks the tiles touched by
// what is left between, and joins those tiles into boxes. An empty result means nothing inside the
// target has to be repainted.
std::vector<PixelBox> RenderCommandList::changedSince(const RenderCommandList& before, PixelBox target) const {
    const auto& now = _commands;
    const auto& was = before._commands;
    size_t head = 0, n = std::min(now.size(), was.size());
    while (head < n && same(now[head], before, was[head])) ++head;
    // For A B C D against A B X D the head is 2 and the tail 1, leaving only index 2. The tail is
    // limited to n - head so that no command is counted twice: A A against A A A gives head 2 and
    // tail 0, and the third A is the change.
    size_t tail = 0;
    while (tail < n - head && same(now[now.size() - 1 - tail], before, was[was.size() - 1 - tail])) ++tail;
    if (head == now.size() && head == was.size()) return {};

    // Tiles touched by a changed command. Where both lists hold as many commands in between,
    // a command that matches its counterpart draws the same there, and only the others count.
    const int cols = std::max(1, (target.width() + kTile - 1) / kTile);
    // Rounded up so that a partly filled last tile gets its own row, and at least one so the grid
    // is never empty.
    const int rows = std::max(1, (target.height() + kTile - 1) / kTile);
    std::vector<uint8_t> dirty(static_cast<size_t>(cols) * rows, 0);
    bool any = false;
    auto mark = [&](const PixelBox& b) {
        PixelBox c = b.cut(target);
        if (c.empty()) return;
        any = true;
        // The far edges are exclusive, hence the - 1: a box ending exactly on a tile border does
        // not dirty the tile beyond it.
        int tx0 = (c.x0 - target.x0) / kTile, tx1 = (c.x1 - 1 - target.x0) / kTile;
        int ty0 = (c.y0 - target.y0) / kTile, ty1 = (c.y1 - 1 - target.y0) / kTile;
        for (int y = ty0; y <= ty1; ++y)
            std::fill_n(&dirty[static_cast<size_t>(y) * cols + tx0], tx1 - tx0 + 1, uint8_t{1});
    };
    bool paired = now.size() == was.size();
    for (size_t i = head; i < now.size() - tail; ++i) {
        // The pairing test comes first because with lists of different length was[i] may not
        // exist.
        if (paired && same(now[i], before, was[i])) continue;
        mark(now[i].bounds);
        // Both places count: where the command draws now and where the old one left pixels to be
        // painted over.
        if (paired) mark(was[i].bounds);
    }
    // Without pairs the old middle part is walked by itself, so commands that vanished still get
    // their area repainted.
    if (!paired)
        for (size_t i = head; i < was.size() - tail; ++i) mark(was[i].bounds);
    // The lists differ, but only outside the target.
    if (!any) return {};

    // Runs of dirty tiles per row; a run continues the box above it when it spans the same
    // columns.
    std::vector<PixelBox> boxes;
    // Holds indices, not pointers, because boxes may move as it grows.
    std::vector<int> open;  // boxes that end at the previous row
    for (int y = 0; y < rows; ++y) {
        std::vector<int> next;
        for (int x = 0; x < cols;) {
            if (!dirty[static_cast<size_t>(y) * cols + x]) {
                ++x;
                continue;
            }
            int x0 = x;
            while (x < cols && dirty[static_cast<size_t>(y) * cols + x]) ++x;
            PixelBox run{target.x0 + x0 * kTile, target.y0 + y * kTile, target.x0 + x * kTile,
                         target.y0 + (y + 1) * kTile};
            // Tiles of the last column and row can stick out of the target; cutting before the
            // comparison and the store keeps every box inside it.
            run = run.cut(target);
            auto above = std::find_if(open.begin(), open.end(), [&](int i) {
                return boxes[static_cast<size_t>(i)].x0 == run.x0 && boxes[static_cast<size_t>(i)].x1 == run.x1;
            });
            // Columns 2 and 3 dirty in two rows running give one box two tiles tall; if the second
            // row also has column 4, a new box starts there. Runs within a row never overlap, so
            // at most one box matches.
            if (above != open.end()) {
                boxes[static_cast<size_t>(*above)].y1 = run.y1;
                next.push_back(*above);
            } else {
                boxes.push_back(run);
                next.push_back(static_cast<int>(boxes.size()) - 1);
            }
        }
        // A box that was not continued in this row drops out here, so a gap of one clean row ends
        // it for good.
        open = std::move(next);
    }
    return boxes;
}

// Searches from the last command back for an opaque one that covers the whole box. Whatever was
// recorded before it cannot show, so playing may start there; 0 means start from the beginning.
size_t RenderCommandList::firstVisible(const PixelBox& box) const {
    // Tests before decrementing, so the unsigned index never wraps and an empty list skips the
    // loop.
    for (size_t i = _commands.size(); i-- > 0;) {
        const Command& c = _commands[i];
        // Triangles are never taken as a cover, as their outline is not examined.
        if (c.kind == Kind::Geometry) continue;
        // Every pixel whose centre lies inside the target is drawn.
        bool covers = c.target.x <= static_cast<float>(box.x0) && c.target.y <= static_cast<float>(box.y0) &&
                      c.target.x + c.target.w >= static_cast<float>(box.x1) &&
                      c.target.y + c.target.h >= static_cast<float>(box.y1);
        // A large target hides nothing beyond its clip, so the clip has to enclose the box as
        // well.
        if (covers && c.clipped)
            covers = c.clip.x <= box.x0 && c.clip.y <= box.y0 && c.clip.x + c.clip.w >= box.x1 && c.clip.y + c.clip.h >= box.y1;
        if (!covers) continue;
        // A replacing fill hides what lies below whatever its alpha, since it overwrites. A copy
        // needs both full alpha and a texture marked opaque.
        bool solid = c.kind == Kind::Fill ? c.replace || c.color.a == 255 : c.color.a == 255 && markedOpaque(c.texture);
        if (solid) return i;
    }
    return 0;
}

// Replays the list on the renderer, confined to a region when one is given and over the full
// output otherwise. It leaves the renderer without a clip.
void RenderCommandList::play(SDL_Renderer* r, const PixelBox* region) const {
    // The clip in force on the renderer, to set it only when it changes.
    bool clipping = region != nullptr;
    SDL_Rect current{};
    if (region) {
        current = SDL_Rect{region->x0, region->y0, region->width(), region->height()};
        SDL_RenderSetClipRect(r, &current);
    } else {
        SDL_RenderSetClipRect(r, nullptr);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    int w = 0, h = 0;
    if (!region) SDL_GetRendererOutputSize(r, &w, &h);
    for (size_t i = firstVisible(region ? *region : PixelBox{0, 0, w, h}); i < _commands.size(); ++i) {
        const Command& c = _commands[i];
        // The bounds already include the spare pixel and the clip, so a command that misses the
        // region cannot change a pixel in it.
        if (region && !c.bounds.intersects(*region)) continue;
        if (c.clipped || region) {
            PixelBox want = c.clipped ? PixelBox{c.clip.x, c.clip.y, c.clip.x + c.clip.w, c.clip.y + c.clip.h}
                                      : *region;
            // A clip over x 0 to 100 and a region over 50 to 150 leave 50 to 100.
            if (region && c.clipped) want = want.cut(*region);
            SDL_Rect rect{want.x0, want.y0, std::max(0, want.width()), std::max(0, want.height())};
            // The stored rectangle is stale once clipping has been switched off, so an equal
            // rectangle alone does not prove that the clip is in force.
            if (!clipping || rect.x != current.x || rect.y != current.y || rect.w != current.w || rect.h != current.h) {
                SDL_RenderSetClipRect(r, &rect);
                current = rect;
                clipping = true;
            }
        } else if (clipping) {
            SDL_RenderSetClipRect(r, nullptr);
            clipping = false;
        }
        switch (c.kind) {
            case Kind::Fill: {
                // Without blending the colour is written as it is, alpha included; the mode set
                // before the loop is put back afterwards for the next fill.
                SDL_SetRenderDrawBlendMode(r, c.replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_FRect f{c.target.x, c.target.y, c.target.w, c.target.h};
                SDL_RenderFillRectF(r, &f);
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                break;
            }
            case Kind::Copy: {
                // Tint and alpha are lasting state of the texture, and one texture may appear in
                // several commands, so each copy sets them anew.
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                // A texture marked opaque would ignore the alpha, so blending is switched on for
                // this one draw. Restoring the mode afterwards matters: it is the mark by which
                // the search for covers recognises opaque textures.
                bool fade = c.color.a < 255 && markedOpaque(c.texture);
                if (fade) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
                SDL_Rect s{c.source.x, c.source.y, c.source.w, c.source.h};
                SDL_Rect d{static_cast<int>(c.target.x), static_cast<int>(c.target.y), static_cast<int>(c.target.w),
                           static_cast<int>(c.target.h)};
                SDL_RenderCopy(r, c.texture, c.hasSource ? &s : nullptr, &d);
                if (fade) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
                break;
            }
            case Kind::CopyEx: {
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                bool fade = c.color.a < 255 && markedOpaque(c.texture);
                if (fade) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
                SDL_Rect s{c.source.x, c.source.y, c.source.w, c.source.h};
                SDL_FRect d{c.target.x, c.target.y, c.target.w, c.target.h};
                SDL_RenderCopyExF(r, c.texture, &s, &d, 0.0, nullptr, static_cast<SDL_RendererFlip>(c.flip));
                if (fade) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
                break;
            }
            case Kind::Geometry:
                // Clears the tint and alpha an earlier copy may have left, as the colours here
                // come from the vertices. The texture may be null for plain coloured triangles.
                if (c.texture) {
                    SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(c.texture, 255);
                }
                // Vertex colours may fade an opaque texture: triangles always blend.
                bool opaque = markedOpaque(c.texture);
                if (opaque) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
                // The vertex pointer starts at this command's first vertex, which is what its
                // relative indices count from.
                SDL_RenderGeometry(r, c.texture, reinterpret_cast<const SDL_Vertex*>(&_vertices[static_cast<size_t>(c.firstVertex)]),
                                   c.vertexCount, &_indices[static_cast<size_t>(c.firstIndex)], c.indexCount);
                if (opaque) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
                break;
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
}

// Writes the commands a full repaint would play as lines of text. Textures get numbers in the
// order they first appear, since pointers differ from run to run.
void RenderCommandList::write(std::ostream& out, glm::ivec2 size) const {
    out << "frame " << size.x << ' ' << size.y << '\n';
    std::unordered_map<SDL_Texture*, int> names;
    auto name = [&](SDL_Texture* t) {
        if (!t) return -1;
        // The number is read from the map's size before the insertion, so the first texture is 0.
        // Calling this can print a texture line of its own.
        auto [it, added] = names.emplace(t, static_cast<int>(names.size()));
        if (added) {
            int w = 0, h = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
            SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
            SDL_GetTextureBlendMode(t, &blend);
            out << "texture " << it->second << ' ' << w << ' ' << h << ' ' << static_cast<int>(blend) << '\n';
        }
        return it->second;
    };
    // The components are widened to int because a stream prints 8-bit values as characters.
    auto color = [&](glm::u8vec4 c) { out << ' ' << int{c.r} << ' ' << int{c.g} << ' ' << int{c.b} << ' ' << int{c.a}; };
    auto rect = [&](auto r) { out << ' ' << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h; };
    std::optional<IntRect> clip;
    bool first = true;
    // What a whole frame plays: nothing under an opaque cover.
    for (size_t i = firstVisible({0, 0, size.x, size.y}); i < _commands.size(); ++i) {
        const Command& c = _commands[i];
        std::optional<IntRect> want;
        if (c.clipped) want = c.clip;
        // The first command always states its clip, even when there is none; later ones do so only
        // on a change.
        if (first || want != clip) {
            if (want) {
                out << "clip";
                rect(*want);
                out << '\n';
            } else {
                out << "clip none\n";
            }
            clip = want;
            first = false;
        }
        switch (c.kind) {
            case Kind::Fill:
                out << "fill";
                color(c.color);
                out << ' ' << int{c.replace};
                rect(c.target);
                break;
            case Kind::Copy: {
                // The texture is named before the command's line begins, or its description would
                // land in the middle of that line.
                int t = name(c.texture);
                out << "copy " << t;
                color(c.color);
                // A width and height of -1 stand for the whole texture.
                rect(c.hasSource ? c.source : IntRect{0, 0, -1, -1});
                rect(c.target);
                break;
            }
            case Kind::CopyEx: {
                int t = name(c.texture);
                out << "copyex " << t;
                color(c.color);
                out << ' ' << int{c.flip};
                rect(c.source);
                rect(c.target);
                break;
            }
            case Kind::Geometry: {
                int t = name(c.texture);
                out << "geometry " << t << ' ' << c.vertexCount << ' ' << c.indexCount << '\n';
                for (int i = 0; i < c.vertexCount; ++i) {
                    const Vertex& v = _vertices[static_cast<size_t>(c.firstVertex + i)];
                    out << v.x << ' ' << v.y;
                    color({v.r, v.g, v.b, v.a});
                    out << ' ' << v.u << ' ' << v.v << '\n';
                }
                for (int i = 0; i < c.indexCount; ++i)
                    out << (i ? " " : "") << _indices[static_cast<size_t>(c.firstIndex + i)];
                break;
            }
        }
        // Ends the command's line, or the index line for triangles; with no indices that line is
        // still there, only empty.
        out << '\n';
    }
}

}  // namespace vantrel
