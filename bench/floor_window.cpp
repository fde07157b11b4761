// The floors of the windowed benchmarks: a bare SDL2 window that presents frames with SDL's
// accelerated renderer and vsync, held to 60 frames a second on a fixed timeline when
// presenting returns sooner (as the game's window does), for a number of seconds.
//   Cleared frames (the default): the least a window costs.
//   --draws FILE: every frame draws the quads a frame of the game drew, as the game recorded
//   them (vantrel --record-draws FILE): as many, at the same sizes and places, from textures of
//   the same sizes and blending, in the same order and clips, with plain SDL_Renderer calls.
//   The least an animated scene of those quads costs: drawn whole every frame, nothing kept.
// Usage: floor_window [--size WxH] [--seconds N] [--stats FILE] [--draws FILE]
// The stats file gets {"frames":..,"seconds":..,"interval_p50":..,"interval_p99":..,"draws":..}.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
// Reads the steady clock, so a change of the system time can't stretch or shrink a frame interval.
// Only differences between two calls have a meaning.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Nearest-rank percentile on a sorted copy, so the caller's order stays as it was. The small
// subtraction keeps an exact product from landing one place too high: 100 values at 0.99 give
// 98.999..., cut to index 98, the 99th smallest. An empty list gives 0.
double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::max(0.0, q * static_cast<double>(v.size()) - 1e-9));
    return v[std::min(i, v.size() - 1)];
}

// One recorded draw (see the game's RenderCommandList::write for the lines).
struct Draw {
    // Clip changes are entries in the same list as the draws, so replaying the list in order puts
    // each draw under the clip it was recorded with.
    enum Kind { Clip, NoClip, Fill, Copy, CopyEx, Geometry } kind = Fill;
    // An index into Recording::textures; -1 means no texture.
    int texture = -1, flip = 0;
    // For a fill, replace overwrites the pixels instead of blending. For a copy, whole takes the
    // entire texture and leaves source unused.
    bool replace = false, whole = false;
    SDL_Color color{255, 255, 255, 255};
    SDL_Rect source{}, clip{};
    SDL_FRect target{};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// A draw refers to a texture by its place in the vector, so entries must not be reordered or
// dropped. The struct frees nothing itself: main destroys the textures.
struct Recording {
    std::vector<Draw> draws;
    std::vector<SDL_Texture*> textures;
};

// Textures of the recorded sizes: an opaque middle fading to clear edges, so blending does
// real work as the game's pictures make it (opaque throughout when drawn without blending).
SDL_Texture* makeTexture(SDL_Renderer* r, int w, int h, int blend) {
    // A side of 0 is raised to 1 because SDL refuses to create a texture without an area.
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, std::max(1, w), std::max(1, h));
    if (!t) return nullptr;
    std::vector<uint32_t> px(static_cast<size_t>(std::max(1, w)) * std::max(1, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance in pixels to the nearest edge. Alpha grows by 32 a pixel: 0 on the border,
            // 32 one pixel in, 224 at seven, and 255 from the eighth on, where 256 is capped.
            int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            uint32_t a = blend == SDL_BLENDMODE_NONE ? 255u : static_cast<uint32_t>(std::min(255, edge * 32));
            px[static_cast<size_t>(y) * w + x] = (a << 24) | 0x00E0A040u;
        }
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(blend));
    return t;
}

// Reads the recording line by line, the first word choosing how the rest is parsed. Returns false
// when the file can't be opened, a texture id is out of sequence or a draw names a texture not yet
// declared; what was read before that stays in out.
bool load(const std::string& path, SDL_Renderer* r, Recording& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    auto color = [](std::istream& s, SDL_Color& c) {
        // Read as ints first, since streaming into a Uint8 would take a single character rather
        // than a number.
        int v[4] = {255, 255, 255, 255};
        s >> v[0] >> v[1] >> v[2] >> v[3];
        c = SDL_Color{static_cast<Uint8>(v[0]), static_cast<Uint8>(v[1]), static_cast<Uint8>(v[2]), static_cast<Uint8>(v[3])};
    };
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string word;
        s >> word;
        Draw d;
        if (word == "texture") {
            int id = 0, w = 0, h = 0, blend = SDL_BLENDMODE_BLEND;
            s >> id >> w >> h >> blend;
            // Ids must run 0, 1, 2 and so on, because the id is used directly as the index. A
            // texture that could not be created is still pushed, as null, to keep the later ids in
            // step.
            if (id != static_cast<int>(out.textures.size())) return false;
            out.textures.push_back(makeTexture(r, w, h, blend));
            continue;
        } else if (word == "clip") {
            // Read as text because this field holds either the word none or the clip's x.
            std::string first;
            s >> first;
            if (first == "none") {
                d.kind = Draw::NoClip;
            } else {
                d.kind = Draw::Clip;
                d.clip.x = std::atoi(first.c_str());
                s >> d.clip.y >> d.clip.w >> d.clip.h;
            }
        } else if (word == "fill") {
            d.kind = Draw::Fill;
            color(s, d.color);
            s >> d.replace >> d.target.x >> d.target.y >> d.target.w >> d.target.h;
        } else if (word == "copy" || word == "copyex") {
            d.kind = word == "copy" ? Draw::Copy : Draw::CopyEx;
            s >> d.texture;
            color(s, d.color);
            if (d.kind == Draw::CopyEx) s >> d.flip;
            s >> d.source.x >> d.source.y >> d.source.w >> d.source.h >> d.target.x >> d.target.y >> d.target.w >>
                d.target.h;
            // A negative source width marks a copy of the whole texture.
            d.whole = d.source.w < 0;
        } else if (word == "geometry") {
            d.kind = Draw::Geometry;
            int nv = 0, ni = 0;
            s >> d.texture >> nv >> ni;
            // A geometry entry spans several lines: its header, one line for each vertex, then one
            // line with all the indices. They are taken from the file here, so the outer loop goes
            // on at the next entry.
            for (int i = 0; i < nv && std::getline(in, line); ++i) {
                std::istringstream v(line);
                SDL_Vertex vx{};
                v >> vx.position.x >> vx.position.y;
                color(v, vx.color);
                v >> vx.tex_coord.x >> vx.tex_coord.y;
                d.vertices.push_back(vx);
            }
            if (std::getline(in, line)) {
                std::istringstream v(line);
                for (int i = 0, k = 0; i < ni && v >> k; ++i) d.indices.push_back(k);
            }
        } else {
            continue;  // the frame line
        }
        // The cast keeps the comparison signed: -1, for no texture, passes, where an unsigned
        // comparison would turn it into a huge index and reject it.
        if (d.texture >= static_cast<int>(out.textures.size())) return false;
        out.draws.push_back(std::move(d));
    }
    return true;
}

// Replays the whole list once for each frame. Texture modulation and blend modes persist in SDL
// between draws and frames, so each case sets what it depends on or puts back what it changed.
void play(SDL_Renderer* r, const Recording& rec) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const Draw& d : rec.draws) {
        SDL_Texture* t = d.texture >= 0 ? rec.textures[static_cast<size_t>(d.texture)] : nullptr;
        switch (d.kind) {
            case Draw::Clip: SDL_RenderSetClipRect(r, &d.clip); break;
            case Draw::NoClip: SDL_RenderSetClipRect(r, nullptr); break;
            case Draw::Fill:
                SDL_SetRenderDrawBlendMode(r, d.replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(r, d.color.r, d.color.g, d.color.b, d.color.a);
                SDL_RenderFillRectF(r, &d.target);
                break;
            case Draw::Copy:
            case Draw::CopyEx: {
                SDL_SetTextureColorMod(t, d.color.r, d.color.g, d.color.b);
                SDL_SetTextureAlphaMod(t, d.color.a);
                // An opaque texture faded is blended.
                SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
                SDL_GetTextureBlendMode(t, &mode);
                // With blending off, alpha 128 would not let the background show through, so the
                // texture is switched to blending for this draw only.
                bool fade = mode == SDL_BLENDMODE_NONE && d.color.a < 255;
                if (fade) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                // Plain copies share this call: their flip is 0 and the angle is always 0.
                SDL_RenderCopyExF(r, t, d.whole ? nullptr : &d.source, &d.target, 0.0, nullptr,
                                  static_cast<SDL_RendererFlip>(d.flip));
                // Put back because the texture's own mode is what marks it as opaque for later
                // draws.
                if (fade) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
                break;
            }
            case Draw::Geometry: {
                SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
                if (t) {
                    // The vertices carry their own colours, so a tint left on the texture by an
                    // earlier copy has to be cleared.
                    SDL_SetTextureColorMod(t, 255, 255, 255);
                    SDL_SetTextureAlphaMod(t, 255);
                    SDL_GetTextureBlendMode(t, &mode);
                    if (mode == SDL_BLENDMODE_NONE) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                }
                SDL_RenderGeometry(r, t, d.vertices.data(), static_cast<int>(d.vertices.size()), d.indices.data(),
                                   static_cast<int>(d.indices.size()));
                if (t && mode == SDL_BLENDMODE_NONE) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
                break;
            }
        }
    }
    // Without this, the last clip would still cut the draws that come before the first clip entry
    // in the next frame.
    SDL_RenderSetClipRect(r, nullptr);
}
}  // namespace

int main(int argc, char** argv) {
    int w = 540, h = 960;
    double seconds = 10;
    std::string stats, draws;
    // Options come in pairs of flag and value; an unknown flag is skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[i + 1], "%dx%d", &w, &h);
        else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--stats")) stats = argv[i + 1];
        else if (!std::strcmp(argv[i], "--draws")) draws = argv[i + 1];
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) {
        std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    Recording recording;
    // Loading needs the renderer, which creates the textures. Without --draws the recording stays
    // empty and each frame is just cleared.
    if (!draws.empty() && !load(draws, r, recording)) {
        std::fprintf(stderr, "floor_window: cannot read the draws in %s\n", draws.c_str());
        return 1;
    }
    const double period = 1.0 / 60.0;
    std::vector<double> intervals;
    double start = now(), last = start, due = start;
    while (now() - start < seconds) {
        SDL_Event e;
        // A quit request sets the duration to 0, so the loop ends after the current frame is drawn
        // and counted.
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) seconds = 0;
        SDL_SetRenderDrawColor(r, 63, 167, 214, 255);
        SDL_RenderClear(r);
        play(r, recording);
        SDL_RenderPresent(r);
        // The due time advances by whole periods instead of being set from the current time, so a
        // late wake-up shortens the next wait and errors don't add up.
        due += period;
        double t = now();
        // More than a period behind, the timeline restarts from now, which avoids a burst of
        // unpaced frames. With due at 1.000 s, finishing at 1.020 moves due to 1.020; finishing at
        // 1.010 keeps it, and the next frame is due at 1.0167.
        if (t - due > period) due = t;
        else if (due > t) std::this_thread::sleep_for(std::chrono::duration<double>(due - t));
        double frameStart = now();
        // Taken after the sleep, so an interval covers drawing, presenting and waiting. The first
        // one is measured from the start of the loop.
        intervals.push_back(frameStart - last);
        last = frameStart;
    }
    double total = now() - start;
    if (!stats.empty()) {
        if (FILE* f = std::fopen(stats.c_str(), "w")) {
            // window_scenario looks these keys up by name, so both sides must change together.
            // Clip entries are left out of the draws count.
            std::fprintf(f, "{\"frames\":%zu,\"seconds\":%.3f,\"interval_p50\":%.6f,\"interval_p99\":%.6f,\"draws\":%zu}\n",
                         intervals.size(), total, percentile(intervals, 0.5), percentile(intervals, 0.99),
                         static_cast<size_t>(std::count_if(recording.draws.begin(), recording.draws.end(), [](const Draw& d) {
                             return d.kind != Draw::Clip && d.kind != Draw::NoClip;
                         })));
            std::fclose(f);
        }
    }
    // Textures go before their renderer, since destroying the renderer frees them too and would
    // leave these pointers dangling.
    for (SDL_Texture* t : recording.textures)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
