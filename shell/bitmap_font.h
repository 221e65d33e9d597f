// The small bitmap fonts of the message lines over the main view: 256 display lists,
// one per character code, each drawing its glyph at the raster position and moving
// it on by the glyph's advance.
#pragma once

#include <cstdint>

constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kPlainFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kBitmapFontPoints = 9;
// Below this the letters of the smallest window would not read.
constexpr int kSmallestBitmapFontPoints = 6;
constexpr int kBitmapFontLists = 256;

// Needs a current GL context. Returns the first of the 256 lists, or 0 (and the error
// line says why) when the font cannot be read.
uint32_t buildBitmapFont(const char* fontPath, int pointSize);

// Glyph pixels (8-bit coverage, top row first, pitch bytes per row) as glBitmap wants
// them: one bit per pixel, most significant bit first, bottom row first, rows padded to
// whole bytes. A pixel counts when its coverage is at least half.
void packBitmapRows(const uint8_t* coverage, int width, int height, int pitch, uint8_t* bits);
