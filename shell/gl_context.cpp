#include "shell/gl_context.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/game_context.h"
#include "render/frame.h"
#include "render/gl_errors.h"
#include "render/layout.h"
#include "render/multisample.h"
#include "shell/bitmap_font.h"
#include "shell/sdl_platform.h"
#include "world/world.h"

namespace {

constexpr int kDepthBits = 16;

// Linear fog fades objects to black between 50 and 100 units.
constexpr GLfloat kFogColor[4] = {0.0f, 0.0f, 0.0f, 0.5f};
constexpr GLfloat kFogDensity = 0.2f;
constexpr GLfloat kFogStart = 50.0f;
constexpr GLfloat kFogEnd = 100.0f;

#ifndef GL_MULTISAMPLE_FILTER_HINT_NV
#define GL_MULTISAMPLE_FILTER_HINT_NV 0x8534
#endif

// What the record's pixelFormat points at: the attributes the window was made with.
struct PixelFormat {
    int depthBits = kDepthBits;
};
const PixelFormat windowFormat;

bool hasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (all == nullptr) return false;
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(all, name); p != nullptr; p = std::strstr(p + length, name)) {
        const bool startsWord = p == all || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

}  // namespace

void choosePixelFormat() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
    // One sample a pixel: multisampling draws into a target of its own while it is on.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

SDL_Window* createGlWindow(const char* title, int width, int height, uint32_t extraFlags) {
    choosePixelFormat();
    SDL_ClearError();
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | extraFlags);
    if (window == nullptr) checkAglError();
    return window;
}

int buildGlContext(SdlPlatform& platform, GameContext* c, int drawingWidth, int drawingHeight) {
    if (c == nullptr) return kParameterError;
    c->glContext = nullptr;
    c->pixelFormat = const_cast<PixelFormat*>(&windowFormat);
    SDL_ClearError();
    SDL_GLContext context = SDL_GL_CreateContext(platform.window());
    if (context == nullptr) {
        // No context: nothing can be drawn, and the error line says why. The result tells
        // of attaching and making current, which never came to pass: the caller sees the
        // missing context itself.
        checkAglError();
        return kNoError;
    }
    int result = kNoError;
    SDL_ClearError();
    if (SDL_GL_MakeCurrent(platform.window(), context) != 0) result = checkAglError();
    SDL_ClearError();
    // Swaps wait for the display's refresh. Not every display can, and it does no harm.
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_ClearError();
    c->glContext = context;
    platform.attachGlContext(context);

    applyMultisampleMode(*c);
    setRenderState();
    c->boldFontBase = buildBitmapFont(kBoldFontPath, kBitmapFontPoints);
    c->plainFontBase = buildBitmapFont(kPlainFontPath, kBitmapFontPoints);
    c->bitmapFontPoints = kBitmapFontPoints;
    setViewRect(c, 0, 0, float(drawingWidth), float(drawingHeight));
    return result;
}

void fitBitmapFonts(GameContext& c) {
    // The message lines' letters grow with the game area, made again at their new size
    // rather than stretched. A font that could not be read is not tried again here.
    const FrameLayout layout = frameLayout(c.viewWidth, c.viewHeight);
    int points = int(std::lround(kBitmapFontPoints * layout.scale));
    if (points < kSmallestBitmapFontPoints) points = kSmallestBitmapFontPoints;
    if (c.bitmapFontPoints == 0 || points == c.bitmapFontPoints) return;
    c.bitmapFontPoints = points;
    for (uint32_t* base : {&c.boldFontBase, &c.plainFontBase}) {
        if (*base == 0) continue;
        glDeleteLists(*base, kBitmapFontLists);
        *base = buildBitmapFont(base == &c.boldFontBase ? kBoldFontPath : kPlainFontPath, points);
    }
}

void setRenderState() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_DENSITY, kFogDensity);
    glFogfv(GL_FOG_COLOR, kFogColor);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
    glFogf(GL_FOG_START, kFogStart);
    glFogf(GL_FOG_END, kFogEnd);
    glDisable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glShadeModel(GL_FLAT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glFrontFace(GL_CCW);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void applyMultisampleMode(GameContext& c) {
    if (c.multisampleMode == 0) {
        // Off: the target and its samples go, and the frame is drawn straight to the window.
        c.multisampleTarget.reset();
        glDisable(GL_MULTISAMPLE);
        return;
    }
    if (c.multisampleTarget == nullptr) c.multisampleTarget = MultisampleTarget::create(c.viewWidth, c.viewHeight);
    glEnable(GL_MULTISAMPLE);
    // The filter hint is a vendor extension; asking for it elsewhere would only raise an error.
    if (hasExtension("GL_NV_multisample_filter_hint")) {
        glHint(GL_MULTISAMPLE_FILTER_HINT_NV, c.multisampleMode == 1 ? GL_FASTEST : GL_NICEST);
    }
}

int setViewRect(GameContext* c, float x, float y, float width, float height) {
    if (c == nullptr || c->glContext == nullptr) return kParameterError;
    int result = kNoError;
    SDL_ClearError();
    // SDL keeps the context's drawable the size of the window by itself.
    if (!platform().makeGlCurrent()) result = checkAglError();
    c->viewX = x;
    c->viewY = y;
    c->viewWidth = int32_t(width);
    c->viewHeight = int32_t(height);
    fitBitmapFonts(*c);
    setMainProjection(*c);
    return result;
}

void onWindowDisplayChanged(GameContext* c, int drawingWidth, int drawingHeight) {
    if (c == nullptr) return;
    const float now = secondsSinceStart();
    snprintf(c->eventMessage, sizeof c->eventMessage, "Event: Display Change at %0.1f secs", double(now));
    c->eventMessageTime = now;
    setViewRect(c, 0, 0, float(drawingWidth), float(drawingHeight));
    platform().requestRedraw();
}

void releaseGl(SdlPlatform& platform, GameContext* c) {
    if (c == nullptr) return;
    c->displayNotifier = nullptr;
    // The World and the multisample target go while their GL objects can still be
    // deleted in their context.
    if (c->glContext != nullptr) platform.makeGlCurrent();
    c->world.reset();
    c->multisampleTarget.reset();
    if (c->glContext != nullptr) {
        platform.detachGlContext();
        SDL_GL_MakeCurrent(platform.window(), nullptr);
        // The font lists go with the context.
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(c->glContext));
        c->glContext = nullptr;
    }
    c->boldFontBase = 0;
    c->plainFontBase = 0;
    c->bitmapFontPoints = 0;
    c->pixelFormat = nullptr;
    c->frameTimer = false;
}

int checkAglError() {
    const char* text = SDL_GetError();
    if (text == nullptr || text[0] == '\0') return 0;
    reportError(text);
    SDL_ClearError();
    return -1;
}

bool drawsWithSamples(const GameContext& c) { return c.multisampleTarget != nullptr; }
