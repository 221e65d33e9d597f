// The plainest program that shows a frame: an SDL window with a GL context, cleared, one
// triangle drawn and swapped. The benchmark starts it beside the game, so the game's time
// to its first frame stands beside what any SDL program on this machine needs.
//
//   plain_first_frame [WIDTH HEIGHT]   (900 x 700 unless told)
// Says "first frame <seconds since main began>" on stderr once the frame is swapped.
#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 700;

}  // namespace

int main(int argc, char** argv) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const int width = argc > 2 ? std::atoi(argv[1]) : kDefaultWidth;
    const int height = argc > 2 ? std::atoi(argv[2]) : kDefaultHeight;
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: plain_first_frame [WIDTH HEIGHT]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "plain_first_frame: no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("plain first frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "plain_first_frame: no GL window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glColor3f(0, 1, 0);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.0f, 0.5f);
    glEnd();
    SDL_GL_SwapWindow(window);
    const double seconds = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
    std::fprintf(stderr, "first frame %.4f\n", seconds);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
