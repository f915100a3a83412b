// The peer the presentation is measured against: what a programmer would write instead to
// show a software-drawn 640 x 480 frame, an SDL2 streaming texture (SDL_UpdateTexture,
// SDL_RenderCopy, SDL_RenderPresent) in a window of its own on the same X server.
// Driven by the benchmark through its standard streams: it reads the frame (640 x 480
// pixels, bytes R, G, B, A) from stdin, then, for every line "N" it reads, shows its
// window, presents the frame once to settle and N times timed, hides the window again
// (so that it never covers the other program's while that one draws) and answers with
// the wall time of one timed frame in seconds. It ends at the end of its input.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {
constexpr int kW = 640, kH = 480;

void present(SDL_Renderer *renderer, SDL_Texture *texture, const std::vector<unsigned char> &frame)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    SDL_UpdateTexture(texture, nullptr, frame.data(), kW * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}
}

int main(int, char **)
{
    std::vector<unsigned char> frame(kW * kH * 4);
    if (std::fread(frame.data(), 1, frame.size(), stdin) != frame.size()) {
        std::fprintf(stderr, "sdl_peer: expected a %d x %d frame on stdin\n", kW, kH);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_peer: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window *window = SDL_CreateWindow("sdl_peer", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    SDL_Renderer *renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    // Bytes R, G, B and an unused one, as the frame comes; drawn without blending, as
    // the presentation's quad is.
    SDL_Texture *texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGR888,
                                                        SDL_TEXTUREACCESS_STREAMING, kW, kH)
                                    : nullptr;
    if (!texture) {
        std::fprintf(stderr, "sdl_peer: cannot make a %d x %d streaming texture: %s\n", kW, kH,
                     SDL_GetError());
        return 1;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        std::fprintf(stderr, "sdl_peer: SDL renderer \"%s\"\n", info.name);

    int frames = 0;
    while (std::scanf("%d", &frames) == 1 && frames > 0) {
        SDL_ShowWindow(window);
        present(renderer, texture, frame);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; i++)
            present(renderer, texture, frame);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        SDL_HideWindow(window);
        SDL_PumpEvents();
        std::printf("%.9f\n", seconds / frames);
        std::fflush(stdout);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
