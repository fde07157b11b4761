// The floor of the render cold start: a bare SDL2 + SDL_ttf program that opens the font,
// draws one 540 x 960 frame offscreen with SDL's software renderer (a background, a panel and
// a line of text) and saves it as a PNG. Usage: floor_render OUT.png

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: floor_render OUT.png\n");
        return 64;
    }
    if (TTF_Init() != 0) return 1;
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 48);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!font || !r) return 1;
    SDL_SetRenderDrawColor(r, 63, 167, 214, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    SDL_Rect panel{40, 600, 460, 300};
    SDL_RenderFillRect(r, &panel);
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Vantrel 1234", SDL_Color{29, 53, 87, 255});
    SDL_Texture* t = text ? SDL_CreateTextureFromSurface(r, text) : nullptr;
    if (t) {
        SDL_Rect dst{270 - text->w / 2, 700, text->w, text->h};
        SDL_RenderCopy(r, t, nullptr, &dst);
    }
    SDL_RenderPresent(r);
    int ok = IMG_SavePNG(target, argv[1]);
    if (t) SDL_DestroyTexture(t);
    if (text) SDL_FreeSurface(text);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    TTF_CloseFont(font);
    TTF_Quit();
    return ok == 0 ? 0 : 1;
}
