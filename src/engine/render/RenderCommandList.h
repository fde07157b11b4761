#pragma once
// One frame's draws as data. The render context records them, then plays them onto its SDL
// renderer: all of them (offscreen frames), or only where the frame differs from the one
// before (a window keeps its last frame in a texture, so an unchanged frame costs no drawing).
//
//   list.fill(...); list.copy(...); ...          in drawing order, each with the clip in force
//   PixelBox where = list.changedSince(before);  pixels that may differ from `before`'s frame
//   list.play(renderer, &where);                 draws what reaches `where`, cut to it
//   list.write(out, size);                        the draws as text, for a program that
//                                                 draws the same quads without the engine
//
// Textures are referenced, not owned: they must live until the list has been played, and a
// list compared with a later one must not reference a texture that was destroyed and whose
// address may have been reused (the context then redraws whole).
//
// A texture whose blend mode is SDL_BLENDMODE_NONE is taken as opaque (the upload cache marks
// textures so when every pixel is): copied unfaded it needs no blending, faded it is blended
// as any other. Whatever lies under an opaque draw that covers all that is played (a
// background picture over the camera's clear colour) is not played at all.

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderQuadBounds.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace vantrel {

class RenderCommandList {
public:
    struct IntRect {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const IntRect&) const = default;
    };
    struct FloatRect {
        float x = 0, y = 0, w = 0, h = 0;
        bool operator==(const FloatRect&) const = default;
    };
    // The layout of SDL_Vertex.
    struct Vertex {
        float x = 0, y = 0;
        uint8_t r = 255, g = 255, b = 255, a = 255;
        float u = 0, v = 0;
    };

    void clear();
    size_t size() const { return _commands.size(); }
    bool empty() const { return _commands.empty(); }

    // The clip for the commands that follow (none: the whole target).
    void setClip(std::optional<IntRect> clip) { _clip = clip; }
    // A rectangle of one colour, blended by its alpha unless `replace`.
    void fill(FloatRect area, glm::u8vec4 color, bool replace);
    // A texture copied to whole pixels, modulated by `color` (SDL_RenderCopy); `source` null: all.
    void copy(SDL_Texture* texture, const IntRect* source, IntRect target, glm::u8vec4 color);
    // A part of a texture scaled to `target`, modulated, mirrored by `flip` (SDL_RendererFlip).
    void copyEx(SDL_Texture* texture, IntRect source, FloatRect target, glm::u8vec4 color, int flip);
    // Triangles; a texture is drawn unmodulated.
    void geometry(SDL_Texture* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount);

    // The pixels where playing this list may give a different picture than playing `before`,
    // within `target`: everything the commands that differ may touch, rounded out to tiles of
    // kTile pixels and returned as boxes of whole tiles (so a few small changes far apart stay
    // small). Empty when the pictures are the same.
    static constexpr int kTile = 32;
    std::vector<PixelBox> changedSince(const RenderCommandList& before, PixelBox target) const;
    // Plays the commands onto the renderer's current target: those that reach `region`, cut
    // to it, or all of them.
    void play(SDL_Renderer* renderer, const PixelBox* region = nullptr) const;

    // The commands as lines of text, in drawing order, onto a target of `size` pixels:
    //   frame W H
    //   texture T W H BLEND           (before its first use; T counts from 0; SDL_BlendMode)
    //   clip X Y W H | clip none      (when the clip changes)
    //   fill R G B A REPLACE X Y W H
    //   copy T R G B A SX SY SW SH DX DY DW DH        (SW < 0: the whole texture)
    //   copyex T R G B A FLIP SX SY SW SH DX DY DW DH
    //   geometry T NV NI, then NV lines "X Y R G B A U V" and one line of NI indices (T -1: none)
    // Textures are described by their size only: what their pixels hold costs nothing to draw.
    void write(std::ostream& out, glm::ivec2 size) const;

private:
    enum class Kind : uint8_t { Fill, Copy, CopyEx, Geometry };
    struct Command {
        Kind kind = Kind::Fill;
        bool replace = false;
        bool hasSource = false;
        bool clipped = false;
        uint8_t flip = 0;
        SDL_Texture* texture = nullptr;
        glm::u8vec4 color{255};
        IntRect source;
        FloatRect target;
        IntRect clip;
        int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        PixelBox bounds;  // every pixel the command may touch
    };
    Command& add(Kind kind, PixelBox reach);
    bool same(const Command& a, const RenderCommandList& other, const Command& b) const;
    // The first command whose pixels show in `box`: the last one that covers all of it with
    // opaque pixels, else the first.
    size_t firstVisible(const PixelBox& box) const;

    std::vector<Command> _commands;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
    std::optional<IntRect> _clip;
};

}  // namespace vantrel
