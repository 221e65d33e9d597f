// A hidden SDL window with a real GL 1.x context (Mesa under Xvfb) for drawing tests:
// draw something, then read pixels back.
#pragma once

#include <SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

class GlFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 700;

    void SetUp() override;
    void TearDown() override;

    // Clears to black with identity matrices and the viewport over the whole window.
    void resetState();
    // RGB of one pixel of the back buffer, GL coordinates (origin bottom left).
    std::array<unsigned char, 3> pixel(int x, int y);
    bool isLit(int x, int y, int threshold = 40);
    // Number of lit pixels in a rectangle (GL coordinates).
    int litCount(int x, int y, int w, int h, int threshold = 40);
    std::vector<unsigned char> readRgb(int x, int y, int w, int h);

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};
