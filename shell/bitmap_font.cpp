#include "shell/bitmap_font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <GL/gl.h>

#include <string>
#include <vector>

#include "core/platform.h"
#include "render/gl_errors.h"

namespace {

constexpr uint8_t kInkThreshold = 128;

// The font engine is started once for the program and kept.
bool startFontEngine() {
    static const bool started = TTF_WasInit() != 0 || TTF_Init() == 0;
    return started;
}

// One character's list: its bitmap placed on the baseline, then the advance.
void compileGlyph(TTF_Font* font, uint16_t code, int ascent) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (!TTF_GlyphIsProvided(font, code) || TTF_GlyphMetrics(font, code, &minX, &maxX, &minY, &maxY, &advance) != 0) {
        // Control codes and missing glyphs draw nothing and do not move on.
        return;
    }
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderGlyph_Blended(font, code, white);
    SDL_Surface* glyph = rendered != nullptr ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (rendered != nullptr) SDL_FreeSurface(rendered);
    if (glyph == nullptr || glyph->w <= 0 || glyph->h <= 0) {
        // A blank such as the space has no pixels, only its advance. It is one clear
        // pixel: an empty bitmap inside a display list is refused as out of memory.
        static const GLubyte kClear = 0;
        glBitmap(1, 1, 0, 0, GLfloat(advance), 0, &kClear);
        if (glyph != nullptr) SDL_FreeSurface(glyph);
        return;
    }
    std::vector<uint8_t> coverage(size_t(glyph->w) * size_t(glyph->h));
    SDL_LockSurface(glyph);
    for (int y = 0; y < glyph->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyph->pixels) + y * glyph->pitch);
        for (int x = 0; x < glyph->w; ++x) coverage[size_t(y) * size_t(glyph->w) + size_t(x)] = uint8_t(row[x] >> 24);
    }
    SDL_UnlockSurface(glyph);
    std::vector<uint8_t> bits(size_t((glyph->w + 7) / 8) * size_t(glyph->h));
    packBitmapRows(coverage.data(), glyph->w, glyph->h, glyph->w, bits.data());
    // The rendered line box has the baseline "ascent" rows below its top; a glyph that
    // reaches left of its origin is drawn shifted right by that much.
    const int xOrigin = minX < 0 ? -minX : 0;
    const int yOrigin = glyph->h - ascent;
    glBitmap(glyph->w, glyph->h, GLfloat(xOrigin), GLfloat(yOrigin), GLfloat(advance), 0, bits.data());
    SDL_FreeSurface(glyph);
}

}  // namespace

void packBitmapRows(const uint8_t* coverage, int width, int height, int pitch, uint8_t* bits) {
    const int rowBytes = (width + 7) / 8;
    for (int row = 0; row < height; ++row) {
        // GL wants the bottom row first.
        const uint8_t* source = coverage + size_t(height - 1 - row) * size_t(pitch);
        uint8_t* target = bits + size_t(row) * size_t(rowBytes);
        for (int b = 0; b < rowBytes; ++b) target[b] = 0;
        for (int x = 0; x < width; ++x) {
            if (source[x] >= kInkThreshold) target[x / 8] |= uint8_t(0x80u >> (x % 8));
        }
    }
}

uint32_t buildBitmapFont(const char* fontPath, int pointSize) {
    const GLuint base = glGenLists(kBitmapFontLists);
    TTF_Font* font = base != 0 && startFontEngine() ? TTF_OpenFont(fontPath, pointSize) : nullptr;
    if (font == nullptr) {
        // The debug output tells which font and why; the error line carries the game's own words.
        const std::string reason = std::string("Cannot read the font ") + fontPath + ": " + TTF_GetError();
        platform().debugOutput(reason.c_str());
        reportError("aglUseFont failed\n");
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (base != 0) glDeleteLists(base, kBitmapFontLists);
        return 0;
    }
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The glyph rows are packed to whole bytes, not to four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const int ascent = TTF_FontAscent(font);
    for (int code = 0; code < kBitmapFontLists; ++code) {
        glNewList(base + GLuint(code), GL_COMPILE);
        // Character codes 128 to 255 are read as Latin-1, which Unicode starts with.
        compileGlyph(font, uint16_t(code), ascent);
        glEndList();
    }
    TTF_CloseFont(font);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    checkGlError();
    return base;
}
