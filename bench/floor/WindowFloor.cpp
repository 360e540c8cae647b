// The least a window costs: the game's window (1136 x 640, SDL's renderer with the same flags)
// drawing one small blended picture and one filled rectangle every frame, with nothing of the
// game loaded. The window memory figure runs it beside the game on the same virtual display, so
// that the part of the game's resident size that the system's libraries and GL driver take
// whatever is drawn is measured rather than guessed. Runs until it is asked to quit (SIGTERM).
#include <SDL.h>

#include <vector>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1136, 640,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (!renderer) return 1;
    // 64 x 64 half-transparent pixels, drawn scaled with linear filtering and blending, as the
    // game draws its sprites.
    std::vector<Uint32> pixels(64 * 64, 0x80ff8040u);
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
    if (!picture || SDL_UpdateTexture(picture, nullptr, pixels.data(), 64 * 4) != 0) return 1;
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
    for (bool quit = false; !quit;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            quit = quit || e.type == SDL_QUIT;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect box{100, 100, 300, 200};
        SDL_SetRenderDrawColor(renderer, 40, 80, 160, 255);
        SDL_RenderFillRect(renderer, &box);
        const SDL_Rect at{200, 150, 256, 256};
        SDL_RenderCopy(renderer, picture, nullptr, &at);
        SDL_RenderPresent(renderer);
        SDL_Delay(16);
    }
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
