/*
 * Turns the game area's latest GL frame into the window's icon. The pixels are read back, flipped
 * from GL's bottom-up rows to top-down, wrapped as an SDL surface, scaled to a quarter and set as
 * the icon. normalIcon draws the game's own ring icon once and keeps it for the rest of the run,
 * and restoreNormalIcon puts that icon back.
 */
#include "shell/taskbar_picture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The task bar gets the picture at a quarter of its size, which still shows the game.
constexpr int kIconShrink = 4;
constexpr int kIconSide = 64;
constexpr float kRingInner = 20.0f;
constexpr float kRingOuter = 28.0f;

constexpr uint32_t kRedMask = 0x00ff0000;
constexpr uint32_t kGreenMask = 0x0000ff00;
constexpr uint32_t kBlueMask = 0x000000ff;

}  // namespace

void flipRows(void* pixels, size_t totalBytes, size_t rowBytes) {
    // Nothing is done for a null block, a zero row or a block shorter than one row. If the row
    // buffer cannot be allocated, the block stays unflipped.
    if (pixels == nullptr || rowBytes == 0 || totalBytes < rowBytes) return;
    auto* row = static_cast<unsigned char*>(std::malloc(rowBytes));
    if (row == nullptr) {
        printf("Error mallocing image data\n");
        return;
    }
    auto* bytes = static_cast<unsigned char*>(pixels);
    // Example: three 4-byte rows in 12 bytes swap offsets 0 and 8, then front and back meet at 4
    // and the loop ends.
    size_t front = 0;
    size_t back = totalBytes - rowBytes;
    // With an odd number of rows the middle one stays where it is.
    while (front < back) {
        std::memcpy(row, bytes + front, rowBytes);
        std::memcpy(bytes + front, bytes + back, rowBytes);
        std::memcpy(bytes + back, row, rowBytes);
        front += rowBytes;
        back -= rowBytes;
    }
    std::free(row);
}

uint32_t* readTopDownPicture(SDL_Window* window, SDL_GLContext glContext, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const size_t rowBytes = 4 * size_t(width);
    const size_t size = rowBytes * size_t(height);
    auto* block = static_cast<uint32_t*>(std::malloc(size));
    if (block == nullptr) return nullptr;
    SDL_GL_MakeCurrent(window, glContext);
    // Rows are packed tightly (4-byte pixels, alignment 4, no separate row length), so each row is
    // exactly rowBytes, which is the layout flipRows assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // On a little-endian machine these bytes read as one 0xAARRGGBB number per pixel.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, block);
    // GL delivers the bottom row first.
    flipRows(block, size, rowBytes);
    return block;
}

void CompositeGLBufferIntoWindow(SDL_GLContext glContext, ContentRect bounds, SDL_Window* window) {
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0) return;
    uint32_t* block = readTopDownPicture(window, glContext, width, height);
    if (block == nullptr) {
        printf("Out of memory in CompositeGLBufferIntoWindow()!");
        return;
    }
    // No alpha mask: the frame buffer's alpha holds the clear colour's 0, and the
    // picture must show opaque.
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceFrom(block, width, height, 32, 4 * width, kRedMask, kGreenMask, kBlueMask, 0);
    if (picture == nullptr) {
        printf("WARNING: error in NewGWorldFromPtr, called from CompositeGLBufferIntoWindow()");
        SDL_ClearError();
        std::free(block);
        return;
    }
    // Example: a 640 by 480 area gives a 160 by 120 icon, and a side shorter than 4 pixels still
    // gets 1.
    const int iconWidth = width / kIconShrink > 0 ? width / kIconShrink : 1;
    const int iconHeight = height / kIconShrink > 0 ? height / kIconShrink : 1;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, iconWidth, iconHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon != nullptr && SDL_BlitScaled(picture, nullptr, icon, nullptr) == 0) {
        SDL_SetWindowIcon(window, icon);
    } else {
        // When the icon cannot be made it is dropped quietly: SDL's error is cleared and the
        // window keeps its current icon.
        SDL_ClearError();
    }
    if (icon != nullptr) SDL_FreeSurface(icon);
    // picture uses block's memory without copying it, so it is freed before block.
    SDL_FreeSurface(picture);
    std::free(block);
}

SDL_Surface* normalIcon() {
    // The function-local static builds the surface on the first call only; a failed creation stays
    // cached as null.
    static SDL_Surface* icon = [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kIconSide, kIconSide, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s == nullptr) return s;
        SDL_LockSurface(s);
        // A green ring like a way gate, soft at its edges, on nothing.
        for (int y = 0; y < kIconSide; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < kIconSide; ++x) {
                const float dx = float(x) + 0.5f - kIconSide / 2.0f;
                const float dy = float(y) + 0.5f - kIconSide / 2.0f;
                const float r = std::sqrt(dx * dx + dy * dy);
                // cover ramps over one pixel at each edge: r 19.5 gives 0.5, r 24 gives 1 after
                // clamping, r 28.5 gives 0.5, and r 10 gives 0.
                float cover = std::fmin(r - kRingInner + 1.0f, kRingOuter + 1.0f - r);
                cover = std::fmax(0.0f, std::fmin(1.0f, cover));
                // The coverage, rounded to 0 through 255, becomes the alpha byte; the colour bits
                // are the same for every pixel.
                row[x] = (uint32_t(cover * 255.0f + 0.5f) << 24) | 0x0000ff40u;
            }
        }
        SDL_UnlockSurface(s);
        return s;
    }();
    return icon;
}

void restoreNormalIcon(SDL_Window* window) {
    // When the icon could not be made, the window's icon is left as it is.
    if (SDL_Surface* icon = normalIcon()) SDL_SetWindowIcon(window, icon);
}
