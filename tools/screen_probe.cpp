// Reads a screenshot and answers questions about its pixels, one line per question, so a
// script that plays the game can tell what is on the screen. The picture is an X window
// dump (xwd) or anything SDL_image reads (PNG, PPM, ...).
//
//   screen_probe IMAGE QUESTION...
//     size                         width and height
//     pixel X Y                    red, green and blue of one pixel
//     count X Y W H CLASS          how many pixels of the rectangle are of the class
//     centroid X Y W H CLASS       that count and the mean x and y of those pixels (-1 -1 if none)
//     diff OTHER X Y W H           pixels of the rectangle lit in one picture and not the other
//     classdiff OTHER X Y W H CLASS   pixels of the rectangle of the class in one picture only
//     match X Y W H X2 Y2 SHIFT CLASS   the rectangle against the same-sized one at X2 Y2
//                                  moved by up to SHIFT pixels either way: the fewest pixels
//                                  of the class in either with none of it within a pixel in
//                                  the other, and the class count of the first (whether two
//                                  stroke-drawn letters are alike)
//     png FILE                     writes the picture as a PNG
//   CLASS is "lit" (some channel at 80 or more), "dark" (every channel below 40), "red",
//   "green" or "blue" (that channel lit and more than twice each of the others: the
//   game's coloured strokes, never its grey stars) or "R,G,B/T" (each channel within T
//   of the given value).
//
// Exit status 0 after answering, 1 when the picture cannot be read, 2 for a bad question.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kLitLevel = 80;
constexpr int kDarkLevel = 40;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, rows from the top

    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The channel a mask selects, scaled to 0..255; the mask's shift and range are worked
// out once for a whole picture.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t top = 0;

    explicit Channel(uint32_t m) : mask(m) {
        if (mask == 0) return;
        while (((mask >> shift) & 1u) == 0) ++shift;
        top = mask >> shift;
    }
    uint8_t of(uint32_t pixel) const { return top == 0 ? 0 : uint8_t(((pixel & mask) >> shift) * 255u / top); }
};

// An X window dump of a true-colour window: a header of big-endian words, the window's
// name, a colour table (unused for true colour) and the pixels, rows padded to the
// header's line length.
bool readXwd(const std::vector<uint8_t>& file, Picture& out) {
    constexpr size_t kHeaderWords = 25;
    if (file.size() < kHeaderWords * 4) return false;
    uint32_t h[kHeaderWords];
    for (size_t i = 0; i < kHeaderWords; ++i) h[i] = bigEndian32(&file[i * 4]);
    const uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5];
    const uint32_t byteOrder = h[7], bitsPerPixel = h[11], bytesPerLine = h[12];
    const uint32_t redMask = h[14], greenMask = h[15], blueMask = h[16], colours = h[19];
    constexpr uint32_t kVersion = 7, kZPixmap = 2, kColourEntrySize = 12, kLargest = 1 << 14;
    if (version != kVersion || format != kZPixmap || headerSize < kHeaderWords * 4) return false;
    if (bitsPerPixel != 32 && bitsPerPixel != 24) return false;
    if (width == 0 || height == 0 || width > kLargest || height > kLargest) return false;
    if (bytesPerLine < width * (bitsPerPixel / 8) || colours > kLargest) return false;
    const size_t start = size_t(headerSize) + size_t(colours) * kColourEntrySize;
    if (file.size() < start + size_t(bytesPerLine) * height) return false;
    out.width = int(width);
    out.height = int(height);
    out.rgb.assign(size_t(width) * height * 3, 0);
    const size_t bytes = bitsPerPixel / 8;
    const Channel red(redMask), green(greenMask), blue(blueMask);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &file[start + size_t(y) * bytesPerLine + x * bytes];
            uint32_t pixel = 0;
            for (size_t b = 0; b < bytes; ++b) {
                // Byte order 0 puts the least significant byte first.
                const size_t shift = byteOrder == 0 ? b * 8 : (bytes - 1 - b) * 8;
                pixel |= uint32_t(p[b]) << shift;
            }
            uint8_t* o = &out.rgb[(size_t(y) * width + x) * 3];
            o[0] = red.of(pixel);
            o[1] = green.of(pixel);
            o[2] = blue.of(pixel);
        }
    }
    return true;
}

bool readWithSdlImage(const char* path, Picture& out) {
    SDL_Surface* loaded = IMG_Load(path);
    if (loaded == nullptr) return false;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (surface == nullptr) return false;
    out.width = surface->w;
    out.height = surface->h;
    out.rgb.resize(size_t(out.width) * out.height * 3);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(&out.rgb[size_t(y) * out.width * 3], pixels + size_t(y) * surface->pitch, size_t(out.width) * 3);
    }
    SDL_FreeSurface(surface);
    return true;
}

bool readPicture(const char* path, Picture& out) {
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    std::vector<uint8_t> file;
    uint8_t buffer[1 << 16];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) file.insert(file.end(), buffer, buffer + n);
    std::fclose(f);
    if (readXwd(file, out)) return true;
    return readWithSdlImage(path, out);
}

bool writePng(const Picture& picture, const char* path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.rgb.data()), picture.width,
                                                              picture.height, 24, picture.width * 3,
                                                              SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr) return false;
    const bool ok = IMG_SavePNG(surface, path) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

struct PixelClass {
    enum Kind { Lit, Dark, Hue, Colour } kind = Lit;
    int r = 0, g = 0, b = 0, tolerance = 0;
    int hue = 0;  // the channel a Hue class wants above the others

    bool matches(const uint8_t* p) const {
        switch (kind) {
            case Lit: return p[0] >= kLitLevel || p[1] >= kLitLevel || p[2] >= kLitLevel;
            case Dark: return p[0] < kDarkLevel && p[1] < kDarkLevel && p[2] < kDarkLevel;
            case Hue: {
                const int main = p[hue], first = p[(hue + 1) % 3], second = p[(hue + 2) % 3];
                return main >= kLitLevel && main > 2 * first && main > 2 * second;
            }
            case Colour: return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
                                std::abs(p[2] - b) <= tolerance;
        }
        return false;
    }
};

bool parseClass(const char* text, PixelClass& out) {
    if (std::strcmp(text, "lit") == 0) {
        out.kind = PixelClass::Lit;
        return true;
    }
    if (std::strcmp(text, "dark") == 0) {
        out.kind = PixelClass::Dark;
        return true;
    }
    const char* const hues[] = {"red", "green", "blue"};
    for (int h = 0; h < 3; ++h) {
        if (std::strcmp(text, hues[h]) == 0) {
            out.kind = PixelClass::Hue;
            out.hue = h;
            return true;
        }
    }
    out.kind = PixelClass::Colour;
    return std::sscanf(text, "%d,%d,%d/%d", &out.r, &out.g, &out.b, &out.tolerance) == 4;
}

bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -100000 || value > 100000) return false;
    out = int(value);
    return true;
}

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1 and y1 one past the last pixel
};

// Reads X Y W H and clips them to the picture.
bool parseRect(char** words, const Picture& picture, Rect& out) {
    int x = 0, y = 0, w = 0, h = 0;
    if (!parseInt(words[0], x) || !parseInt(words[1], y) || !parseInt(words[2], w) || !parseInt(words[3], h)) {
        return false;
    }
    if (w < 0 || h < 0) return false;
    out.x0 = std::max(0, x);
    out.y0 = std::max(0, y);
    out.x1 = std::min(picture.width, x + w);
    out.y1 = std::min(picture.height, y + h);
    if (out.x1 < out.x0) out.x1 = out.x0;
    if (out.y1 < out.y0) out.y1 = out.y0;
    return true;
}

bool isLit(const uint8_t* p) { return p[0] >= kLitLevel || p[1] >= kLitLevel || p[2] >= kLitLevel; }

// Whether a pixel is of the class; outside the picture counts as not.
bool isOf(const Picture& picture, int x, int y, const PixelClass& wanted) {
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height && wanted.matches(picture.at(x, y));
}

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s IMAGE QUESTION...\n"
                 "  size | pixel X Y | count X Y W H CLASS | centroid X Y W H CLASS |\n"
                 "  diff OTHER X Y W H | classdiff OTHER X Y W H CLASS |\n"
                 "  match X Y W H X2 Y2 SHIFT CLASS | png FILE\n",
                 program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage(argv[0]);
    Picture picture;
    if (!readPicture(argv[1], picture)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    int i = 2;
    const auto has = [&](int words) { return i + words < argc; };
    while (i < argc) {
        const std::string question = argv[i];
        if (question == "size") {
            std::printf("%d %d\n", picture.width, picture.height);
            i += 1;
        } else if (question == "pixel" && has(2)) {
            int x = 0, y = 0;
            if (!parseInt(argv[i + 1], x) || !parseInt(argv[i + 2], y)) return usage(argv[0]);
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
                std::printf("-1 -1 -1\n");
            } else {
                const uint8_t* p = picture.at(x, y);
                std::printf("%d %d %d\n", p[0], p[1], p[2]);
            }
            i += 3;
        } else if ((question == "count" || question == "centroid") && has(5)) {
            Rect r;
            PixelClass wanted;
            if (!parseRect(&argv[i + 1], picture, r) || !parseClass(argv[i + 5], wanted)) return usage(argv[0]);
            long n = 0;
            double sumX = 0, sumY = 0;
            for (int y = r.y0; y < r.y1; ++y) {
                for (int x = r.x0; x < r.x1; ++x) {
                    if (!wanted.matches(picture.at(x, y))) continue;
                    ++n;
                    sumX += x;
                    sumY += y;
                }
            }
            if (question == "count") {
                std::printf("%ld\n", n);
            } else if (n == 0) {
                std::printf("0 -1 -1\n");
            } else {
                std::printf("%ld %.2f %.2f\n", n, sumX / double(n), sumY / double(n));
            }
            i += 6;
        } else if (question == "diff" && has(5)) {
            Picture other;
            if (!readPicture(argv[i + 1], other)) {
                std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i + 1]);
                return 1;
            }
            Rect r;
            if (!parseRect(&argv[i + 2], picture, r)) return usage(argv[0]);
            long n = 0;
            for (int y = r.y0; y < r.y1; ++y) {
                for (int x = r.x0; x < r.x1; ++x) {
                    // Outside the other picture counts as dark.
                    const bool there = x < other.width && y < other.height && isLit(other.at(x, y));
                    if (isLit(picture.at(x, y)) != there) ++n;
                }
            }
            std::printf("%ld\n", n);
            i += 6;
        } else if (question == "classdiff" && has(6)) {
            Picture other;
            if (!readPicture(argv[i + 1], other)) {
                std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i + 1]);
                return 1;
            }
            Rect r;
            PixelClass wanted;
            if (!parseRect(&argv[i + 2], picture, r) || !parseClass(argv[i + 6], wanted)) return usage(argv[0]);
            long n = 0;
            for (int y = r.y0; y < r.y1; ++y) {
                for (int x = r.x0; x < r.x1; ++x) {
                    if (wanted.matches(picture.at(x, y)) != isOf(other, x, y, wanted)) ++n;
                }
            }
            std::printf("%ld\n", n);
            i += 7;
        } else if (question == "match" && has(8)) {
            Rect r;
            int x2 = 0, y2 = 0, shift = 0;
            PixelClass wanted;
            if (!parseRect(&argv[i + 1], picture, r) || !parseInt(argv[i + 5], x2) || !parseInt(argv[i + 6], y2) ||
                !parseInt(argv[i + 7], shift) || shift < 0 || shift > 16 || !parseClass(argv[i + 8], wanted)) {
                return usage(argv[0]);
            }
            long own = 0;
            for (int y = r.y0; y < r.y1; ++y) {
                for (int x = r.x0; x < r.x1; ++x) own += wanted.matches(picture.at(x, y)) ? 1 : 0;
            }
            // The second rectangle keeps its place when the first is clipped to the picture.
            int x1 = 0, y1 = 0;
            parseInt(argv[i + 1], x1);
            parseInt(argv[i + 2], y1);
            const int dx0 = x2 - x1, dy0 = y2 - y1;
            // A pixel of the class near one of the other counts as matched: smoothed strokes
            // a fraction of a pixel apart are one or two pixels wide.
            const auto near = [&](int x, int y) {
                for (int j = -1; j <= 1; ++j) {
                    for (int k = -1; k <= 1; ++k) {
                        if (isOf(picture, x + k, y + j, wanted)) return true;
                    }
                }
                return false;
            };
            long best = -1;
            for (int sy = -shift; sy <= shift; ++sy) {
                for (int sx = -shift; sx <= shift; ++sx) {
                    long n = 0;
                    for (int y = r.y0; y < r.y1; ++y) {
                        for (int x = r.x0; x < r.x1; ++x) {
                            const int ox = x + dx0 + sx, oy = y + dy0 + sy;
                            if (isOf(picture, x, y, wanted) && !near(ox, oy)) ++n;
                            if (isOf(picture, ox, oy, wanted) && !near(x, y)) ++n;
                        }
                    }
                    if (best < 0 || n < best) best = n;
                }
            }
            std::printf("%ld %ld\n", best, own);
            i += 9;
        } else if (question == "png" && has(1)) {
            if (!writePng(picture, argv[i + 1])) {
                std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[i + 1]);
                return 1;
            }
            i += 2;
        } else {
            return usage(argv[0]);
        }
    }
    return 0;
}
