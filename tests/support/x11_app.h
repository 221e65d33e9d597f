// The game started as the player starts it, in a window of the X display.
#pragma once

#include <SDL.h>

#include <memory>

#include "render/gl_errors.h"
#include "shell/app.h"

// A busy X server now and then turns a connection away, and SDL would then quietly draw
// off screen, into buffers of another depth, where no pointer or pad event arrives: such
// a start is tried again. Null when no start got the game its window.
inline std::unique_ptr<App> startAppOnX() {
    constexpr int kStartAttempts = 20;
    constexpr Uint32 kPauseBetweenAttemptsMs = 100;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        errorLine[0] = '\0';
        auto app = std::make_unique<App>();
        if (app->start() == 0) return app;
        app.reset();
        SDL_Delay(kPauseBetweenAttemptsMs);
    }
    return nullptr;
}
