/*
 * Opens a hidden double-buffered window with a GL 1.3 compatibility context for each test, closes
 * it afterwards, and reads the back buffer back as RGB bytes. pixel, isLit and litCount all go
 * through readRgb, so every read first waits for the drawing to finish. resetState runs once at
 * setup, and tests call it again between cases so that matrices, enabled state and pixels from one
 * case don't reach the next.
 */
#include "tests/support/gl_fixture.h"

void GlFixture::SetUp() {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    window = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    SDL_GL_MakeCurrent(window, context);
    resetState();
}

void GlFixture::TearDown() {
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlFixture::resetState() {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_LINE_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1, 1, 1);
}

std::vector<unsigned char> GlFixture::readRgb(int x, int y, int w, int h) {
    std::vector<unsigned char> data(size_t(w) * size_t(h) * 3);
    // Waits until every drawing command has reached the buffer, so the pixels read include all
    // that was drawn.
    glFinish();
    glReadBuffer(GL_BACK);
    // Rows are packed without padding: a 7-pixel-wide read is 21 bytes a row, which the default
    // alignment of 4 would pad to 24 and so write past the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, data.data());
    return data;
}

std::array<unsigned char, 3> GlFixture::pixel(int x, int y) {
    const auto d = readRgb(x, y, 1, 1);
    return {d[0], d[1], d[2]};
}

bool GlFixture::isLit(int x, int y, int threshold) {
    const auto p = pixel(x, y);
    return p[0] > threshold || p[1] > threshold || p[2] > threshold;
}

int GlFixture::litCount(int x, int y, int w, int h, int threshold) {
    const auto d = readRgb(x, y, w, h);
    int lit = 0;
    for (size_t i = 0; i < d.size(); i += 3) {
        // A pixel is lit when any channel is strictly above the threshold, so a pixel of exactly
        // 40 on every channel is dark by default.
        if (d[i] > threshold || d[i + 1] > threshold || d[i + 2] > threshold) ++lit;
    }
    return lit;
}
