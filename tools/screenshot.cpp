// Runs the game under the current display for a number of seconds and writes a PNG of
// its window, menu bar included. Later arguments replay simple input at given times:
//   screenshot SECONDS OUT.png [T:click:X,Y] [T:right:X,Y] [T:key:NAME] [T:cmd:CODE] [T:watch:LEVEL]
// X and Y are pixels of the game area; CODE is a menu command such as neww or KEYS; NAME
// is escape, up, down, left, right, return, r, m, space or period; watch plays the level's
// best run.
// Example: tools/with-display build/x/screenshot 3 out.png 0.5:cmd:neww 1:click:450,350
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/gl_driver.h"

namespace {

// One timed replay step: the seconds after start at which it runs, its kind (click, right, key,
// cmd or watch) and the text after the second colon, which is handed to perform unread.
struct Action {
    double at = 0;
    std::string kind;
    std::string value;
};

// Splits only at the first two colons, so the value may hold more colons. The time must take up
// exactly the text before the first colon and be zero or more. For example, "0.5:cmd:neww" gives
// at 0.5, kind cmd and value neww, while "x:cmd:neww" or "1:zoom:3" is refused.
bool parseAction(const char* text, Action& action) {
    const char* first = std::strchr(text, ':');
    const char* second = first != nullptr ? std::strchr(first + 1, ':') : nullptr;
    if (second == nullptr) return false;
    char* end = nullptr;
    action.at = std::strtod(text, &end);
    if (end != first || action.at < 0) return false;
    action.kind.assign(first + 1, second);
    action.value = second + 1;
    return action.kind == "click" || action.kind == "right" || action.kind == "key" || action.kind == "cmd" ||
           action.kind == "watch";
}

void pushClick(App& app, int x, int y, Uint8 button) {
    // Callers give game-area pixels, and the window's own y starts above the menu bar, so the
    // bar's height is added.
    const int windowY = y + app.sdlPlatform().gameAreaTop();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(app.window());
    e.button.button = button;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = windowY;
    // The press and release are only queued here; the game sees them on its next step.
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Unknown names return false and push nothing; the key symbol follows from the scancode under the
// current keyboard layout.
bool pushKey(App& app, const std::string& name) {
    SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
    if (name == "escape") code = SDL_SCANCODE_ESCAPE;
    if (name == "up") code = SDL_SCANCODE_UP;
    if (name == "down") code = SDL_SCANCODE_DOWN;
    if (name == "r") code = SDL_SCANCODE_R;
    if (name == "m") code = SDL_SCANCODE_M;
    if (name == "space") code = SDL_SCANCODE_SPACE;
    if (name == "left") code = SDL_SCANCODE_LEFT;
    if (name == "right") code = SDL_SCANCODE_RIGHT;
    if (name == "period") code = SDL_SCANCODE_PERIOD;
    if (name == "return") code = SDL_SCANCODE_RETURN;
    if (code == SDL_SCANCODE_UNKNOWN) return false;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(app.window());
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    return true;
}

bool perform(App& app, const Action& a) {
    if (a.kind == "cmd") {
        std::string code = a.value;
        // Command codes are four characters. Longer text is refused, and shorter text is padded
        // with spaces, so "ab" is sent as "ab  ".
        if (code.size() > 4) return false;
        code.resize(4, ' ');
        char four[5] = {code[0], code[1], code[2], code[3], 0};
        app.sendCommand(fourCharCode(four));
        return true;
    }
    if (a.kind == "key") return pushKey(app, a.value);
    // atoi turns text that is not a number into level 0.
    if (a.kind == "watch") return app.watchBestRun(std::atoi(a.value.c_str()));
    int x = 0, y = 0;
    // Left and right clicks both need X,Y; text without two integers is refused.
    if (std::sscanf(a.value.c_str(), "%d,%d", &x, &y) != 2) return false;
    pushClick(app, x, y, a.kind == "right" ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: screenshot SECONDS OUT.png [T:click:X,Y] [T:right:X,Y] [T:key:NAME] [T:cmd:CODE] "
                 "[T:watch:LEVEL]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const double seconds = std::atof(argv[1]);
    const char* out = argv[2];
    if (seconds <= 0) return usage();
    std::vector<Action> actions;
    for (int i = 3; i < argc; ++i) {
        Action a;
        if (!parseAction(argv[i], a)) {
            std::fprintf(stderr, "screenshot: cannot read \"%s\"\n", argv[i]);
            return usage();
        }
        actions.push_back(a);
    }
    // Stable, so actions given the same time keep their command-line order.
    std::stable_sort(actions.begin(), actions.end(), [](const Action& a, const Action& b) { return a.at < b.at; });

    App app;
    const int started = app.start();
    // A failed start's own status becomes the exit status.
    if (started != 0) return started;
    if (app.window() == nullptr) {
        std::fprintf(stderr, "screenshot: the game has no window\n");
        return 1;
    }
    keepGlDriverLoaded();
    const uint64_t begin = app.sdlPlatform().nowMicroseconds();
    auto elapsed = [&] { return double(app.sdlPlatform().nowMicroseconds() - begin) / 1e6; };
    size_t next = 0;
    bool running = true;
    // Each pass first replays every action whose time has come, then steps the game. Actions due
    // together therefore run back to back before a single step, and any still due when time runs
    // out are never replayed.
    while (running && elapsed() < seconds) {
        while (next < actions.size() && actions[next].at <= elapsed()) {
            if (!perform(app, actions[next])) std::fprintf(stderr, "screenshot: cannot replay %s\n", argv[3 + next]);
            ++next;
        }
        running = app.step(10);
    }
    // A game that quits early leaves no window to capture, so no file is written.
    if (!running) {
        std::fprintf(stderr, "screenshot: the game ended before the picture was taken\n");
        return 1;
    }
    // The capture is made only after the last step and is freed once it is saved, whether or not
    // the save succeeds.
    SDL_Surface* picture = app.captureWindow();
    if (picture == nullptr) {
        std::fprintf(stderr, "screenshot: nothing was drawn\n");
        return 1;
    }
    const int saved = IMG_SavePNG(picture, out);
    SDL_FreeSurface(picture);
    if (saved != 0) {
        std::fprintf(stderr, "screenshot: cannot write %s: %s\n", out, IMG_GetError());
        return 1;
    }
    return 0;
}
