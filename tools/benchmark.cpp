// Measures what a frame of the game costs on this machine and prints one table (and the
// same numbers as JSON):
//   1. a 1/30 s tick of play on every shipped level, flown by the autopilot;
//   2. drawFrame for the main menu and the heaviest level, beside a floor that draws the
//      same primitives with the plainest code;
//   3. the time from the start of the real zarvik program to its first frame;
//   4. the peak memory of a whole scripted game beside a program that only draws the floor;
//   5. the tick of a crowded world of mines, homing mines and turrets;
//   6. the real game flying level 15 for 20 s at the display's rate, with multisampling
//      on, and at the classic 30 Hz: the intervals between frames shown, beside a loop
//      that only waits 1/60 s and swaps an empty frame; the CPU per frame; peak memory;
//   7. the time from a mouse motion (sent through XTest) to the changed picture;
//   8. the time from start to the first frame beside a plain SDL program that opens a
//      GL window and draws one frame;
//   9. drawFrame beside the floor at 900 x 700, 1920 x 1080 and 3840 x 2160;
//  10. the frame step of every level flown through the game, with its flight recorded and
//      without, and the size of each level's recording.
// Needs a display (run it under tools/with-display). Not a test: it judges nothing.
//
//   benchmark [--json FILE] [--zarvik PATH] [--parts 6789 | --parts 1,2,10]
//   benchmark --scripted-game            (a child of the benchmark: one whole game)
//   benchmark --floor-memory SCENE FRAMES  (a child of the benchmark: the floor only)
//   benchmark --empty-loop WIDTH HEIGHT  (a child of the benchmark: the empty loop)
#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/files.h"
#include "core/flight_recorder.h"
#include "core/game_context.h"
#include "core/game_flow.h"
#include "core/settings.h"
#include "level/level_set.h"
#include "objects/bullet.h"
#include "objects/fragment.h"
#include "objects/gate_key.h"
#include "objects/homing_mine.h"
#include "objects/mine.h"
#include "objects/stars.h"
#include "objects/turret.h"
#include "objects/way_gate.h"
#include "objects/your_ship.h"
#include "persist/safe_file.h"
#include "render/frame.h"
#include "render/layout.h"
#include "render/menus.h"
#include "render/text_box.h"
#include "shell/bitmap_font.h"
#include "shell/gl_context.h"
#include "tools/draw_floor.h"
#include "tools/pilot.h"
#include "world/random_numbers.h"
#include "world/world.h"
// Last: the X headers define words (None, Status, ...) that nothing after them may use.
#include "tools/x_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

constexpr int kWidth = 900;
constexpr int kHeight = 700;
constexpr ContentRect kBounds{0, 0, kHeight, kWidth};
constexpr uint64_t kTickMicros = 33333;

// Targets.
constexpr double kTickTargetMs = 0.25;
constexpr double kDrawRatioTarget = 1.2;
constexpr double kFirstFrameTargetSeconds = 0.3;
constexpr double kMemoryRatioTarget = 1.2;

// --- statistics -------------------------------------------------------------------

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const double rank = p / 100.0 * double(v.size() - 1);
    const size_t lo = size_t(rank);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (rank - double(lo));
}
double median(const std::vector<double>& v) { return percentile(v, 50.0); }

// --- the report -------------------------------------------------------------------

struct Row {
    std::string section, item, measure;
    double value = 0.0;
    std::string unit;
    std::string target;  // empty: no target
    int met = -1;        // 1 met, 0 missed, -1 no target
};

std::vector<Row> rows;
std::vector<std::string> notes;

void addRow(const std::string& section, const std::string& item, const std::string& measure, double value,
            const std::string& unit, const std::string& target = "", int met = -1) {
    rows.push_back(Row{section, item, measure, value, unit, target, met});
}

std::string jsonEscape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (ch == '\n') {
            out += "\\n";
        } else {
            out += ch;
        }
    }
    return out;
}

void printTable(FILE* out) {
    std::fprintf(out, "%-9s %-32s %-20s %12s %-6s %-14s %s\n", "section", "item", "measure", "value", "unit",
                 "target", "");
    std::string last;
    for (const Row& r : rows) {
        if (r.section != last && !last.empty()) std::fprintf(out, "\n");
        last = r.section;
        const char* verdict = r.met == 1 ? "ok" : r.met == 0 ? "MISSED" : "";
        std::fprintf(out, "%-9s %-32s %-20s %12.4f %-6s %-14s %s\n", r.section.c_str(), r.item.c_str(),
                     r.measure.c_str(), r.value, r.unit.c_str(), r.target.c_str(), verdict);
    }
    std::fprintf(out, "\nnotes:\n");
    for (const std::string& n : notes) std::fprintf(out, "  - %s\n", n.c_str());
}

void printJson(FILE* out) {
    std::fprintf(out, "{\n  \"rows\": [\n");
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        std::fprintf(out,
                     "    {\"section\": \"%s\", \"item\": \"%s\", \"measure\": \"%s\", \"value\": %.6g, \"unit\": "
                     "\"%s\", \"target\": \"%s\", \"met\": %s}%s\n",
                     jsonEscape(r.section).c_str(), jsonEscape(r.item).c_str(), jsonEscape(r.measure).c_str(),
                     r.value, jsonEscape(r.unit).c_str(), jsonEscape(r.target).c_str(),
                     r.met == 1 ? "true" : r.met == 0 ? "false" : "null", i + 1 < rows.size() ? "," : "");
    }
    std::fprintf(out, "  ],\n  \"notes\": [\n");
    for (size_t i = 0; i < notes.size(); ++i) {
        std::fprintf(out, "    \"%s\"%s\n", jsonEscape(notes[i]).c_str(), i + 1 < notes.size() ? "," : "");
    }
    std::fprintf(out, "  ]\n}\n");
}

// --- the platform -----------------------------------------------------------------

// The pilot's hands and clock, with a GL window that is always current. A swap either
// waits for the drawing to finish (so a frame's cost is real, with no display refresh to
// wait for) or shows the frame.
class BenchPlatform : public pilot::PilotPlatform {
public:
    bool makeGlCurrent() override { return true; }
    void swapBuffers() override {
        if (window != nullptr) {
            SDL_GL_SwapWindow(window);
        } else {
            glFinish();
        }
    }
    SDL_Window* window = nullptr;  // null: finish instead of swapping
};

// A window and context made as the game makes its own: the game's pixel format, its
// render state and its two bitmap fonts; no wait for the display's refresh.
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool open(bool fonts, uint32_t& boldFont, uint32_t& plainFont) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "benchmark: no video: %s\n", SDL_GetError());
            return false;
        }
        window = createGlWindow("Zarvik benchmark", kWidth, kHeight, 0);
        if (window == nullptr) return false;
        context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            std::fprintf(stderr, "benchmark: no GL context: %s\n", SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(window, context);
        SDL_GL_SetSwapInterval(0);
        setRenderState();
        if (fonts) {
            boldFont = buildBitmapFont(kBoldFontPath, kBitmapFontPoints);
            plainFont = buildBitmapFont(kPlainFontPath, kBitmapFontPoints);
        }
        return true;
    }
    void close() {
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
    }
};

// The World and the panel labels hold display lists: they go while the context is current.
void releaseDrawing(GameContext& c) {
    c.world.reset();
    releasePanelLabels(c);
}

// High scores and preferences go to a folder of the benchmark's own, never the player's.
std::string privateFolder;
void makePrivateFolders() {
    char pattern[] = "/tmp/zarvik_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    privateFolder = pattern;
    setenv("XDG_DATA_HOME", (privateFolder + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (privateFolder + "/config").c_str(), 1);
}

// --- 1 and 5: the tick --------------------------------------------------------------

// Per-tick costs in milliseconds. Each flight is flown several times from the same seed,
// so every tick does the same work each time; the least of its times is the one the
// machine's other work did not get into.
struct TickRun {
    std::vector<double> ms;
    bool finished = false;
    int shipsLost = 0;
    size_t peakObjects = 0;
};

TickRun flyLevelOnce(const LevelSet& levels, int index) {
    TickRun run;
    pilot::PilotPlatform hands;
    setPlatform(&hands);
    World world;
    double seconds = 0.0;
    for (int attempt = 0; attempt < 4 && !run.finished; ++attempt) {
        seedGameRandom(1234 + attempt);
        YourShip* ship = levels.loadLevel(index, world);
        if (ship == nullptr) break;
        pilot::Pilot pilot(world, *ship, hands);
        double t = 0.0;
        bool lost = false;
        while (t < pilot::kGiveUpSeconds) {
            pilot.decide();
            const auto t0 = Clock::now();
            pilot::playTick(world);
            lost = ship->isInPlay() == 0;
            const bool finished = ship->hasFinished() == 1;
            run.ms.push_back(secondsSince(t0) * 1000.0);
            run.peakObjects = std::max(run.peakObjects, world.activeObjects().size() + world.passive().size());
            t += pilot::kTick;
            hands.micros = uint64_t((seconds + t) * 1e6);
            if (lost) break;
            if (finished) {
                run.finished = true;
                break;
            }
        }
        seconds += t;
        if (!run.finished) ++run.shipsLost;
        if (!lost && !run.finished) break;
    }
    setPlatform(nullptr);
    return run;
}

// The least time of each tick over identical runs; runs that did not do the same work
// (a different number of ticks) are pooled instead.
std::vector<double> leastPerTick(const std::vector<TickRun>& runs) {
    std::vector<double> best = runs.front().ms;
    bool same = true;
    for (const TickRun& r : runs) same = same && r.ms.size() == best.size();
    if (!same) {
        std::vector<double> all;
        for (const TickRun& r : runs) all.insert(all.end(), r.ms.begin(), r.ms.end());
        return all;
    }
    for (const TickRun& r : runs) {
        for (size_t i = 0; i < best.size(); ++i) best[i] = std::min(best[i], r.ms[i]);
    }
    return best;
}

void measureLevelTicks(const LevelSet& levels) {
    const int count = levels.countLevels();
    constexpr int kRuns = 3;
    double worstP99 = 0.0;
    for (int index = 1; index < count; ++index) {
        std::vector<TickRun> runs;
        for (int r = 0; r < kRuns; ++r) runs.push_back(flyLevelOnce(levels, index));
        const std::vector<double> ms = leastPerTick(runs);
        const double med = median(ms), p99 = percentile(ms, 99.0);
        worstP99 = std::max(worstP99, p99);
        const std::string item = "level " + std::to_string(index) + " (" + std::to_string(ms.size()) + " ticks, " +
                                 std::to_string(runs.front().peakObjects) + " obj)";
        addRow("tick", item, "median", med, "ms", "< 0.25", med < kTickTargetMs ? 1 : 0);
        addRow("tick", item, "p99", p99, "ms", "< 0.25", p99 < kTickTargetMs ? 1 : 0);
        if (!runs.front().finished) notes.push_back("level " + std::to_string(index) + ": the pilot did not finish it");
        std::fprintf(stderr, "  level %d: median %.4f ms, p99 %.4f ms\n", index, med, p99);
    }
    notes.push_back(
        "tick: one 1/30 s tick of play (the World's sub-steps of 1/128 s and the lost/finished checks), the pilot's "
        "decisions not timed; each level flown 3 times from the same seed, each tick's least time kept");
}

// A crowded world: mines, homing mines and turrets scattered 30 to 80 units around a
// ship at rest, so that nothing reaches the ship while the ticks are timed.
void buildCrowd(World& world, YourShip*& ship, int mines, int homing, int turrets) {
    seedGameRandom(4321);
    ship = new YourShip();
    world.add(ship);
    auto place = [] {
        for (;;) {
            const Vec3 p(float(160 * randomUnit() - 80), float(160 * randomUnit() - 80), float(160 * randomUnit() - 80));
            const float d2 = p.lengthSquared();
            if (d2 >= 30.0f * 30.0f && d2 <= 80.0f * 80.0f) return p;
        }
    };
    for (int i = 0; i < mines; ++i) world.add(new Mine(place(), kLevelMineFuseSeconds));
    for (int i = 0; i < homing; ++i) {
        const Vec3 p = place();
        world.add(new HomingMine(p.x, p.y, p.z, ship));
    }
    for (int i = 0; i < turrets; ++i) {
        const Vec3 p = place();
        // Every other one shoots; the others launch homing mines. All are in range.
        const bool shooter = (i % 2) == 0;
        world.add(new Turret(p.x, p.y, p.z, ship, shooter ? 1 : 0, 0.25, 1.0, shooter ? 7.0 : 5.0, 100.0));
    }
}

void measureCrowd() {
    constexpr int kTicks = 60;
    constexpr int kRuns = 3;
    const int full[3] = {1000, 200, 50};
    for (int quarters : {1, 2, 4}) {
        const int m = full[0] * quarters / 4, h = full[1] * quarters / 4, t = full[2] * quarters / 4;
        std::vector<TickRun> runs;
        size_t active = 0;
        for (int r = 0; r < kRuns; ++r) {
            pilot::PilotPlatform hands;
            setPlatform(&hands);
            TickRun run;
            {
                World world;
                YourShip* ship = nullptr;
                buildCrowd(world, ship, m, h, t);
                for (int i = 0; i < kTicks; ++i) {
                    const auto t0 = Clock::now();
                    pilot::playTick(world);
                    const bool lost = ship->isInPlay() == 0;
                    const bool finished = ship->hasFinished() == 1;
                    run.ms.push_back(secondsSince(t0) * 1000.0);
                    if (lost || finished) run.finished = true;
                    hands.micros += kTickMicros;
                }
                active = world.activeObjects().size();
            }
            setPlatform(nullptr);
            runs.push_back(run);
        }
        const std::vector<double> ms = leastPerTick(runs);
        const std::string item = std::to_string(m) + "+" + std::to_string(h) + "+" + std::to_string(t) + " (" +
                                 std::to_string(active) + " in contact)";
        addRow("crowd", item, "median", median(ms), "ms");
        addRow("crowd", item, "p99", percentile(ms, 99.0), "ms");
        std::fprintf(stderr, "  crowd %s: median %.3f ms\n", item.c_str(), median(ms));
    }
    notes.push_back(
        "crowd: mines + homing mines + turrets (and the ship) 30-80 units from a ship at rest, 60 ticks; the contact "
        "pass visits every ordered pair of the objects in contact (n x (n-1) mask tests per sub-step), so the tick "
        "grows with the square of their number");
}

// --- 6: the frame step with the flight recorded -------------------------------------------

constexpr uint64_t kFrameMicros = 16667;
constexpr size_t kRecordingTargetBytes = 200 * 1024;

struct FrameStepRun {
    std::vector<double> ms;
    bool finished = false;
    size_t recordingBytes = 0;
};

// One flight of the level through the game's frame step at 60 frames a second, the pilot
// steering as a player's mouse does, with the recorder running or not. Only the frame
// step is timed; the seed is the same for every flight, so each does the same work.
FrameStepRun flyThroughFrameStep(int index, bool recorded) {
    FrameStepRun run;
    pilot::PilotPlatform hands;
    hands.micros = 1000000;
    setPlatform(&hands);
    {
        GameContext game;
        game.world = std::make_unique<World>();
        game.levelSet = std::make_unique<LevelSet>();
        if (recorded) game.recorder = std::make_unique<FlightRecorder>();
        game.level = index;
        game.lives = 3;
        game.lastTick = hands.micros;
        game.nextLevelSeed = 1234;
        startLevel(game);
        if (game.ship != nullptr && game.state == Playing) {
            pilot::Pilot pilot(game, hands);
            const uint64_t giveUp = hands.micros + uint64_t(pilot::kGiveUpSeconds * 1e6);
            while (game.state == Playing && hands.micros < giveUp) {
                pilot.decide();
                hands.micros += kFrameMicros;
                const auto t0 = Clock::now();
                frameStep(game);
                run.ms.push_back(secondsSince(t0) * 1000.0);
            }
            run.finished = game.state == AwaitingClick || game.state == ShowingScreen;
        }
        if (recorded && game.recorder->isDone()) run.recordingBytes = encodeRecording(game.recorder->takeDone()).size();
    }
    setPlatform(nullptr);
    return run;
}

void measureRecordedTicks(const LevelSet& levels) {
    const int count = levels.countLevels();
    constexpr int kRuns = 3;
    size_t longestTicks = 0;
    size_t longestBytes = 0;
    int longestLevel = 0;
    for (int index = 1; index < count; ++index) {
        const std::string level = "level " + std::to_string(index);
        // Flown with and without the recorder in turn, so the machine's other work falls
        // on both alike.
        std::vector<FrameStepRun> plain, recorded;
        for (int r = 0; r < kRuns; ++r) {
            plain.push_back(flyThroughFrameStep(index, false));
            recorded.push_back(flyThroughFrameStep(index, true));
        }
        std::vector<TickRun> plainTicks(kRuns), recordedTicks(kRuns);
        for (int r = 0; r < kRuns; ++r) {
            plainTicks[size_t(r)].ms = plain[size_t(r)].ms;
            recordedTicks[size_t(r)].ms = recorded[size_t(r)].ms;
        }
        const std::vector<double> without = leastPerTick(plainTicks);
        const std::vector<double> with = leastPerTick(recordedTicks);
        const double medWithout = median(without), medWith = median(with);
        const std::string item = level + " (" + std::to_string(with.size()) + " frames)";
        addRow("recorded frame step", item, "median, not recorded", medWithout, "ms", "", -1);
        addRow("recorded frame step", item, "median, recorded", medWith, "ms", "< 0.25", medWith < kTickTargetMs ? 1 : 0);
        addRow("recorded frame step", item, "p99, recorded", percentile(with, 99.0), "ms", "< 0.25",
               percentile(with, 99.0) < kTickTargetMs ? 1 : 0);
        const size_t bytes = recorded.front().recordingBytes;
        addRow("recording", level, "size", double(bytes) / 1024.0, "KB", "", -1);
        if (!recorded.front().finished) notes.push_back(level + ": the pilot did not finish it through the game");
        if (with.size() > longestTicks) {
            longestTicks = with.size();
            longestBytes = bytes;
            longestLevel = index;
        }
        std::fprintf(stderr, "  %s: frame step %.4f ms, recorded %.4f ms, recording %zu bytes\n", level.c_str(),
                     medWithout, medWith, bytes);
    }
    addRow("recording", "longest level (level " + std::to_string(longestLevel) + ", " +
                            std::to_string(longestTicks) + " frames)",
           "size", double(longestBytes) / 1024.0, "KB", "< 200", longestBytes < kRecordingTargetBytes ? 1 : 0);
    notes.push_back(
        "recorded frame step: every level flown through frameStep at 60 frames a second by the pilot turning as a "
        "mouse does, 3 times with the recorder running and 3 without, each frame's least time kept; drawing is not "
        "part of it (no GL context)");
}

// --- 2: drawing -----------------------------------------------------------------------

// The floor's picture of the game's frame, taken by walking the World's objects and the
// panel labels as they stand.
namespace capture {

using floorframe::Batch;
using floorframe::Layer;

constexpr double kCloseSlack = 0.001;

struct Mat3 {
    Vec3 x, y, z;  // images of the local axes
    Vec3 apply(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
};

Mat3 identity3() { return Mat3{Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}; }

Mat3 rotation(double degrees, Vec3 axis) {
    axis.normalize();
    return Mat3{pilot::rotate(Vec3(1, 0, 0), degrees, axis), pilot::rotate(Vec3(0, 1, 0), degrees, axis),
                pilot::rotate(Vec3(0, 0, 1), degrees, axis)};
}

Mat3 times(const Mat3& a, const Mat3& b) { return Mat3{a.apply(b.x), a.apply(b.y), a.apply(b.z)}; }

// Any turn that takes the local z axis to the given one (rings look the same about it).
Mat3 towards(Vec3 axis) {
    if (axis.normalize() == 0.0) return identity3();
    Vec3 side = std::fabs(axis.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 y = axis.cross(side);
    y.normalize();
    Vec3 x = y.cross(axis);
    return Mat3{x, y, axis};
}

void push(Batch& b, Vec3 v) {
    b.xyz.push_back(v.x);
    b.xyz.push_back(v.y);
    b.xyz.push_back(v.z);
}

Batch batch(uint32_t primitive, uint32_t polygonMode, float r, float g, float bl, float a = 1.0f) {
    Batch b;
    b.primitive = primitive;
    b.polygonMode = polygonMode;
    b.color[0] = r;
    b.color[1] = g;
    b.color[2] = bl;
    b.color[3] = a;
    return b;
}

std::array<float, 4> radarColor(Object& o) {
    o.setRadarColor();
    std::array<float, 4> c{};
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
}

// The strokes of a text box in its own coordinates, three fading copies when it scrolls.
void addText(Layer& layer, TextBox& box, float r = 0, float g = 1, float b = 0) {
    const std::string& text = box.text();
    if (text.empty()) return;
    const Vec3 tl = box.position(), br = box.bottomRightCorner();
    const double cell = (double(br.x) - double(tl.x)) / box.charsPerLine();
    const double u = 2.0 * (cell - cell / 3.75) / 4.0;
    Batch strokes = batch(GL_LINES, GL_FILL, r, g, b);
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t mask = glyphMask(static_cast<unsigned char>(text[i]));
        const GlyphOrigin o = glyphOrigin(int(i), box.charsPerLine(), tl, br);
        for (int s = 0; s < 30; ++s) {
            if ((mask & (1u << s)) == 0) continue;
            const Stroke& k = segmentTable[s];
            push(strokes, Vec3(float(o.x + k.startColumn * u), float(o.y - k.startRow * u), 0));
            push(strokes, Vec3(float(o.x + k.endColumn * u), float(o.y - k.endRow * u), 0));
        }
    }
    if (!box.isScrolling()) {
        layer.batches.push_back(strokes);
        return;
    }
    const float rise = float(box.elapsedSeconds() / 30.0);
    const float alphas[3] = {1.0f, 0.5f, 0.25f};
    for (int copy = 0; copy < 3; ++copy) {
        Batch b = strokes;
        b.color[3] = alphas[copy];
        for (size_t i = 1; i < b.xyz.size(); i += 3) b.xyz[i] += rise - float(copy) / 350.0f;
        layer.batches.push_back(b);
    }
}

void wireSphere(Layer& layer, Vec3 at, double radius, int segments, uint32_t primitive, uint32_t mode, float r, float g,
                float b) {
    const double rr = std::fabs(radius);
    if (segments < 4 || rr == 0.0) {
        Batch p = batch(GL_POINTS, mode, r, g, b);
        push(p, at);
        layer.batches.push_back(p);
        return;
    }
    const int n = segments;
    for (int j = 0; j < n / 2; ++j) {
        const double t1 = j * kTwoPi / n - M_PI / 2.0, t2 = (j + 1) * kTwoPi / n - M_PI / 2.0;
        Batch s = batch(primitive, mode, r, g, b);
        for (int i = 0; i <= n; ++i) {
            const double t3 = i * kTwoPi / n;
            for (double t : {t2, t1}) {
                push(s, at + Vec3(float(rr * std::cos(t) * std::cos(t3)), float(rr * std::sin(t)),
                                  float(rr * std::cos(t) * std::sin(t3))));
            }
        }
        layer.batches.push_back(s);
    }
}

void addGate(Layer& gates, WayGate& g) {
    const Vec3 centre = g.position();
    const Mat3 m = towards(g.front() - centre);
    const double ring = g.radius() / 1.1, outer = ring + ring / 10.0;
    const double n = settings.highDetail ? g.drawnSides() * 4 : g.drawnSides();
    const double step = kTwoPi / float(n);
    auto strips = [&](uint32_t mode, float r, float gr, float b) {
        const double radii[3][2] = {{ring, outer}, {outer, ring}, {ring, ring}};
        const float depths[3][2] = {{-0.1f, 0.0f}, {0.0f, 0.1f}, {-0.1f, 0.1f}};
        for (int k = 0; k < 3; ++k) {
            Batch s = batch(GL_QUAD_STRIP, mode, r, gr, b);
            for (double t = 0.0; t <= kTwoPi + kCloseSlack; t += step) {
                for (int e = 0; e < 2; ++e) {
                    push(s, centre + m.apply(Vec3(float(radii[k][e] * std::cos(t)), float(radii[k][e] * std::sin(t)),
                                                  depths[k][e])));
                }
            }
            gates.batches.push_back(s);
        }
    };
    strips(GL_LINE, 0, 1, 0);
    strips(GL_FILL, 0, 0, 0);
    if (g.isLocked()) {
        Batch grid = batch(GL_LINES, GL_FILL, 1, 0, 0);
        for (double c = step; c < kTwoPi; c += step) {
            const float s = float(std::sin(c) * ring), k = float(std::cos(c) * ring);
            push(grid, centre + m.apply(Vec3(s, -k, 0)));
            push(grid, centre + m.apply(Vec3(-s, -k, 0)));
            push(grid, centre + m.apply(Vec3(-k, s, 0)));
            push(grid, centre + m.apply(Vec3(-k, -s, 0)));
        }
        gates.batches.push_back(grid);
    }
    if (g.isCurrent) {
        for (double turn : {0.3, -0.3}) {
            Batch fan = batch(GL_TRIANGLE_FAN, GL_LINE, 0, 0.5f, 0);
            push(fan, centre);
            for (int q = 0; q <= 4; ++q) {
                const double a = turn + q * M_PI / 2.0;
                push(fan, centre + m.apply(Vec3(float(ring * std::cos(a)), float(ring * std::sin(a)), 0)));
            }
            gates.batches.push_back(fan);
        }
    }
}

void addMine(Layer& mines, Mine& m) {
    if (m.armState() == 2) {
        wireSphere(mines, m.position(), 0.05, settings.highDetail ? 32 : 8, GL_QUAD_STRIP, GL_LINE, 0,
                   float(1.0 - 0.5 * m.ageSeconds()), 1);
        return;
    }
    const double r = 0.05 + 0.01 * std::sin(2.0 * m.ageSeconds() - 4.0);
    const int n = settings.highDetail ? 16 : 8;
    wireSphere(mines, m.position(), r, n, GL_QUAD_STRIP, GL_LINE, 0, 0, 1);
    wireSphere(mines, m.position(), r, n, GL_QUAD_STRIP, GL_FILL, 0, 0, 0);
}

void addHoming(Layer& layer, HomingMine& h) {
    if (h.huntState() == 0) return;
    const Vec3 p = h.position();
    constexpr float A = 0.0216505f, B = 0.025f;
    const Vec3 a(p.x, p.y + A, p.z), b(p.x - A, p.y - A, p.z), c(p.x + A, p.y - A, p.z + B),
        d(p.x + A, p.y - A, p.z - B);
    auto tetra = [&](uint32_t mode, float r, float g, float bl) {
        Batch t = batch(GL_TRIANGLES, mode, r, g, bl);
        for (Vec3 v : {a, b, c, a, b, d, a, c, d, b, c, d}) push(t, v);
        layer.batches.push_back(t);
    };
    if (h.huntState() == 2) {
        tetra(GL_LINE, 0, 1, 1);
    } else {
        tetra(GL_LINE, 1, 1, 0);
        tetra(GL_FILL, 0, 0, 0);
    }
}

void addKey(Layer& layer, GateKey& k) {
    const auto col = radarColor(k);
    const Vec3 p = k.position();
    const double s = k.radius();
    const double step = kTwoPi / (settings.highDetail ? 16 : 4);
    for (int disc = 0; disc < 2; ++disc) {
        Batch fan = batch(GL_TRIANGLE_FAN, GL_LINE, col[0], col[1], col[2]);
        push(fan, p);
        for (double t = 0.0; t <= kTwoPi + kCloseSlack; t += step) {
            const float c = float(s * std::cos(t)), n = float(s * std::sin(t));
            push(fan, p + (disc == 0 ? Vec3(c, n, 0) : Vec3(0, c, n)));
        }
        layer.batches.push_back(fan);
    }
}

uint32_t spokeSeed = 12345;
double spokeRandom() {
    spokeSeed = spokeSeed * 1103515245u + 12345u;
    return double((spokeSeed >> 8) & 0xffff) / 65536.0;
}

void addTurret(Layer& layer, Turret& t) {
    const auto col = radarColor(t);
    const Vec3 p = t.position();
    Batch spokes = batch(GL_LINES, GL_LINE, col[0], col[1], col[2]);
    const int n = settings.highDetail ? 30 : 15;
    for (int i = 0; i < n; ++i) {
        const double a = kTwoPi * spokeRandom();
        push(spokes, p);
        push(spokes, p + Vec3(float(std::cos(a) * t.radius()), float(std::sin(a) * t.radius()), 0));
    }
    layer.batches.push_back(spokes);
}

void addFragment(Layer& layer, Fragment& f) {
    const float g = f.brightness();
    const Mat3 m = times(rotation(f.spinAngleX(), Vec3(1, 0, 0)), rotation(f.spinAngleY(), Vec3(0, 1, 0)));
    Batch line = batch(GL_LINES, GL_FILL, g, g, g);
    push(line, f.position() + m.apply(Vec3(0.02f, 0.02f, 0.02f)));
    push(line, f.position() + m.apply(Vec3(-0.02f, -0.02f, -0.02f)));
    layer.batches.push_back(line);
}

void addStars(Layer& layer, Stars& s) {
    const float offsets[8][3] = {{50, 50, 50},   {-50, 50, 50},   {-50, -50, 50}, {50, -50, 50},
                                 {50, -50, -50}, {-50, -50, -50}, {-50, 50, -50}, {50, 50, -50}};
    const Mat3 turn = rotation(s.turnDegrees(), Vec3(0, 1, 0));
    const Vec3 centre = s.centrePoint();
    const std::vector<float>& p = s.coordinates();
    for (const auto& o : offsets) {
        Batch points = batch(GL_POINTS, GL_FILL, 1, 1, 1);
        points.xyz.reserve(p.size());
        for (size_t i = 0; i + 2 < p.size(); i += 3) {
            push(points, centre + turn.apply(Vec3(p[i] + o[0], p[i + 1] + o[1], p[i + 2] + o[2])));
        }
        layer.batches.push_back(points);
    }
}

void matrix(GLenum which, float* out) { glGetFloatv(which, out); }

floorframe::Scene scene(GameContext& c) {
    floorframe::Scene s;
    s.width = c.viewWidth;
    s.height = c.viewHeight;
    World& world = *c.world;
    const ViewRect view = mainViewRect(c);
    s.mainViewport[0] = view.x;
    s.mainViewport[1] = view.y;
    s.mainViewport[2] = view.width;
    s.mainViewport[3] = view.height;

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    setMainProjection(c);
    matrix(GL_PROJECTION_MATRIX, s.mainProjection);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    setCamera(c, false);
    matrix(GL_MODELVIEW_MATRIX, s.mainCamera);
    glPopMatrix();
    const auto& active = world.activeObjects();

    // The World, a layer for each kind.
    auto layer = [&](const char* name) -> Layer& { return s.world[name]; };
    for (size_t i = active.size(); i-- > 0;) {
        Object* o = active[i];
        switch (o->category) {
        case CategoryWayGate: addGate(layer("gates"), *static_cast<WayGate*>(o)); break;
        case CategoryMine: addMine(layer("mines"), *static_cast<Mine*>(o)); break;
        case CategoryHomingMine: addHoming(layer("homing mines"), *static_cast<HomingMine*>(o)); break;
        case CategoryGateKey: addKey(layer("gate keys"), *static_cast<GateKey*>(o)); break;
        case CategoryBullet:
            wireSphere(layer("bullets"), o->position(), 0.02, 4, GL_LINE_STRIP, GL_FILL, 1, 0, 0);
            break;
        default: break;
        }
    }
    const auto& passive = world.passive();
    for (size_t i = passive.size(); i-- > 0;) {
        Object* o = passive[i];
        if (auto* stars = dynamic_cast<Stars*>(o)) {
            addStars(layer("stars"), *stars);
        } else if (auto* fragment = dynamic_cast<Fragment*>(o)) {
            addFragment(layer("fragments"), *fragment);
        } else if (auto* turret = dynamic_cast<Turret*>(o)) {
            addTurret(layer("turrets"), *turret);
        } else if (auto* box = dynamic_cast<TextBox*>(o)) {
            Layer& text = layer(box->isScreenSpace() ? "text screen" : "text world");
            text.blend = 1;
            text.depthTest = 0;
            addText(text, *box);
        }
    }
    // The game draws every point of its World a pixel of the 700-pixel layout wide.
    const float pointSize = scaled(frameLayout(c.viewWidth, c.viewHeight), 1.0f);
    for (auto& [name, kind] : s.world) kind.pointSize = pointSize;
    return s;
}

}  // namespace capture

// How alike two pictures are: the share of pixels whose colours differ by little, and
// each picture's lit pixels.
struct Likeness {
    double agree = 0.0;
    long litA = 0, litB = 0;
};

// The frame just drawn, from the window's back buffer or the offscreen target bound.
std::vector<unsigned char> readFrame(int width, int height, bool offscreen) {
    std::vector<unsigned char> data(size_t(width) * size_t(height) * 3);
    glFinish();
    glReadBuffer(offscreen ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, data.data());
    return data;
}

Likeness compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    Likeness l;
    long same = 0;
    const size_t n = a.size() / 3;
    for (size_t i = 0; i < n; ++i) {
        bool close = true, litA = false, litB = false;
        for (int k = 0; k < 3; ++k) {
            close = close && std::abs(int(a[3 * i + k]) - int(b[3 * i + k])) <= 48;
            litA = litA || a[3 * i + k] > 40;
            litB = litB || b[3 * i + k] > 40;
        }
        same += close;
        l.litA += litA;
        l.litB += litB;
    }
    l.agree = double(same) / double(n);
    return l;
}

std::string censusText(const floorframe::Scene& s) {
    const floorframe::Census c = floorframe::census(s);
    std::string out;
    for (const auto& [primitive, count] : c.primitives) {
        if (!out.empty()) out += ", ";
        out += std::to_string(count) + " " + floorframe::primitiveName(primitive);
    }
    return out + "; " + std::to_string(c.vertices) + " vertices";
}

// Times the game's drawFrame and the floor on the same standing World, frame about, and
// adds their rows. The game's swap is a glFinish, so each frame's cost is all in.
void compareDrawing(GameContext& c, const std::string& name, std::vector<double>* floorOut = nullptr,
                    const std::string& section = "draw", bool offscreen = false) {
    floorframe::Scene scene = capture::scene(c);
    floorframe::compileAll(scene);
    const auto panels = [&c] { drawPanels(c); };
    const auto overlay = [&c] { drawOverlay(c); };
    drawFrame(c, false);
    const auto gamePicture = readFrame(c.viewWidth, c.viewHeight, offscreen);
    floorframe::draw(scene, panels, overlay);
    const auto floorPicture = readFrame(c.viewWidth, c.viewHeight, offscreen);
    const Likeness like = compare(gamePicture, floorPicture);

    constexpr int kWarm = 10;
    constexpr int kFrames = 150;
    std::vector<double> game, floor;
    for (int i = 0; i < kWarm + kFrames; ++i) {
        auto t0 = Clock::now();
        drawFrame(c, true);
        const double g = secondsSince(t0) * 1000.0;
        t0 = Clock::now();
        floorframe::draw(scene, panels, overlay);
        glFinish();
        const double f = secondsSince(t0) * 1000.0;
        if (i >= kWarm) {
            game.push_back(g);
            floor.push_back(f);
        }
    }
    const double gm = median(game), fm = median(floor);
    addRow(section, name, "drawFrame median", gm, "ms");
    addRow(section, name, "drawFrame p90", percentile(game, 90), "ms");
    addRow(section, name, "floor median", fm, "ms");
    addRow(section, name, "floor p90", percentile(floor, 90), "ms");
    addRow(section, name, "game / floor", gm / fm, "x", "<= 1.2", gm / fm <= kDrawRatioTarget ? 1 : 0);
    addRow(section, name, "pixels alike", like.agree * 100.0, "%");
    notes.push_back(section + " " + name + ": " + censusText(scene) + "; lit pixels game " +
                    std::to_string(like.litA) + ", floor " + std::to_string(like.litB));
    std::fprintf(stderr, "  draw %s: game %.3f ms, floor %.3f ms\n", name.c_str(), gm, fm);
    if (floorOut != nullptr) *floorOut = floor;
    floorframe::releaseAll(scene);
}

// The level with the most objects, the most stars deciding between equals.
int heaviestLevel(const LevelSet& levels) {
    pilot::PilotPlatform hands;
    setPlatform(&hands);
    int best = 1;
    long bestObjects = -1, bestStars = -1;
    for (int i = 1; i < levels.countLevels(); ++i) {
        World world;
        if (levels.loadLevel(i, world) == nullptr) continue;
        long stars = 0;
        for (Object* o : world.passive()) {
            if (auto* s = dynamic_cast<Stars*>(o)) stars += s->starCount();
        }
        const long objects = long(world.activeObjects().size() + world.passive().size());
        if (objects > bestObjects || (objects == bestObjects && stars > bestStars)) {
            best = i;
            bestObjects = objects;
            bestStars = stars;
        }
    }
    setPlatform(nullptr);
    return best;
}

// Starts the level and lets the pilot fly it for five seconds, so it is mid-play; false
// when the level cannot be started.
bool flyIntoLevel(GameContext& c, BenchPlatform& hands, int level) {
    c.level = level;
    seedGameRandom(1234);
    onContinueClick(c, kBounds);
    if (c.ship == nullptr || c.state != Playing) return false;
    pilot::Pilot pilot(*c.world, *c.ship, hands);
    for (int i = 0; i < 150 && c.state == Playing; ++i) {
        pilot.decide();
        hands.micros += kTickMicros;
        frameStep(c);
    }
    hands.held.clear();
    return true;
}

bool measureDrawing(const LevelSet& levels, std::string& sceneFile) {
    const int heavy = heaviestLevel(levels);
    BenchPlatform hands;
    setPlatform(&hands);
    GameContext c;
    GlWindow gl;
    if (!gl.open(true, c.boldFontBase, c.plainFontBase)) {
        setPlatform(nullptr);
        return false;
    }
    GLint sampleBuffers = 0, samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    glGetIntegerv(GL_SAMPLES, &samples);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    notes.push_back(std::string("GL renderer: ") + (renderer ? renderer : "?") + ", " +
                    (sampleBuffers ? std::to_string(samples) + " samples a pixel (multisampling off)"
                                   : std::string("single-sampled")));

    seedGameRandom(77);
    initGameContext(c);
    c.glContext = gl.context;
    c.viewWidth = kWidth;
    c.viewHeight = kHeight;
    // A second of the menu, so the starfields have turned.
    for (int i = 0; i < 30; ++i) {
        hands.micros += kTickMicros;
        frameStep(c);
    }
    compareDrawing(c, "main menu");

    if (!flyIntoLevel(c, hands, heavy)) {
        notes.push_back("draw: level " + std::to_string(heavy) + " could not be started");
    } else {
        compareDrawing(c, "level " + std::to_string(heavy) + " mid-play");
        sceneFile = privateFolder + "/floor_scene.bin";
        if (!floorframe::save(capture::scene(c), sceneFile)) sceneFile.clear();
    }
    notes.push_back("draw: 900 x 700, swap = glFinish; settings as a new player has them (low detail); the floor "
                    "draws the World's primitives from plain arrays, one display list per kind, between the game's "
                    "own panels and overlay");

    releaseDrawing(c);
    gl.close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setPlatform(nullptr);
    return true;
}

// --- 3: the first frame of the real program ----------------------------------------------

std::string besideMe(const char* name) {
    const std::string& folder = programFolder();
    return folder.empty() ? std::string(name) : folder + "/" + name;
}

struct StartRun {
    bool seen = false;
    double ownSeconds = 0.0;   // what the program says, from its own start
    double wallSeconds = 0.0;  // from the fork to the line
};

// The game's window as the last run showed it, for the windows of the benchmark's own
// programs that stand beside it; 0 until seen.
int gameWindowWidth = 0, gameWindowHeight = 0;

// Runs a program with fresh folders of its own until it says "first frame" on stderr.
// game: the game, which quits by itself a second after it started.
StartRun startOnce(const std::vector<std::string>& argv, const std::string& home, bool game) {
    StartRun result;
    std::filesystem::create_directories(home);
    int fds[2];
    if (pipe(fds) != 0) return result;
    const auto t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        if (game) {
            setenv("ZARVIK_FIRST_FRAME_LOG", "1", 1);
            setenv("ZARVIK_QUIT_AFTER", "1", 1);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return result;
    }
    std::string text;
    char buffer[512];
    while (secondsSince(t0) < 20.0) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, size_t(n));
        const size_t at = text.find("first frame ");
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            result.wallSeconds = secondsSince(t0);
            result.ownSeconds = std::atof(text.c_str() + at + 12);
            result.seen = true;
            break;
        }
    }
    // The game's window size, for the plain program's window, taken while it is open.
    xwindow::Session x;
    if (game && result.seen && gameWindowWidth == 0 && x.open() && x.findWindowOf(child)) {
        gameWindowWidth = x.width;
        gameWindowHeight = x.height;
    }
    // The game quits by itself a second after it started, the plain program at once; one
    // that hangs is stopped.
    int status = 0;
    for (int i = 0; i < 100 && waitpid(child, &status, WNOHANG) == 0; ++i) usleep(50000);
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGTERM);
        waitpid(child, &status, 0);
    }
    close(fds[0]);
    return result;
}

void measureFirstFrame(const std::string& zarvik) {
    if (access(zarvik.c_str(), X_OK) != 0) {
        notes.push_back("first frame: no program at " + zarvik);
        return;
    }
    constexpr int kRuns = 5;
    std::vector<double> own, wall;
    for (int i = 0; i < kRuns; ++i) {
        const StartRun r = startOnce({zarvik}, privateFolder + "/start" + std::to_string(i), true);
        if (!r.seen) continue;
        own.push_back(r.ownSeconds);
        wall.push_back(r.wallSeconds);
    }
    if (own.empty()) {
        notes.push_back("first frame: " + zarvik + " never said \"first frame\" (ZARVIK_FIRST_FRAME_LOG)");
        return;
    }
    const double o = median(own), w = median(wall);
    const std::string item = "zarvik (" + std::to_string(own.size()) + " runs)";
    addRow("start", item, "own clock median", o, "s", "<= 0.3", o <= kFirstFrameTargetSeconds ? 1 : 0);
    addRow("start", item, "from exec median", w, "s", "<= 0.3", w <= kFirstFrameTargetSeconds ? 1 : 0);
    addRow("start", item, "from exec max", *std::max_element(wall.begin(), wall.end()), "s");
    notes.push_back("start: fresh HOME and XDG folders each run; the program's own clock starts first thing in main, "
                    "'from exec' also counts loading the program and its libraries");
    std::fprintf(stderr, "  first frame: %.3f s (own), %.3f s (from exec)\n", o, w);
}

// --- 4: memory -------------------------------------------------------------------------------

// Runs this program again with the given arguments; returns its peak resident memory in
// KiB, or -1.
long childPeak(const std::vector<std::string>& args, double& seconds, int& exitCode) {
    const std::string self = besideMe("benchmark");
    const auto t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(self.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    if (child < 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return -1;
    seconds = secondsSince(t0);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return usage.ru_maxrss;
}

void measureMemory(const std::string& sceneFile) {
    double gameSeconds = 0.0, floorSeconds = 0.0;
    int gameExit = 0, floorExit = 0;
    const long game = childPeak({"--scripted-game"}, gameSeconds, gameExit);
    if (game < 0 || gameExit != 0) {
        notes.push_back("memory: the scripted game failed (exit " + std::to_string(gameExit) + ")");
        return;
    }
    if (sceneFile.empty()) {
        notes.push_back("memory: no floor scene to draw");
        return;
    }
    const long floor = childPeak({"--floor-memory", sceneFile, "300"}, floorSeconds, floorExit);
    if (floor < 0 || floorExit != 0) {
        notes.push_back("memory: the floor program failed (exit " + std::to_string(floorExit) + ")");
        return;
    }
    const double ratio = double(game) / double(floor);
    addRow("memory", "scripted game", "peak resident", double(game) / 1024.0, "MiB");
    addRow("memory", "floor program", "peak resident", double(floor) / 1024.0, "MiB");
    addRow("memory", "game / floor", "ratio", ratio, "x", "<= 1.2", ratio <= kMemoryRatioTarget ? 1 : 0);
    addRow("memory", "scripted game", "wall time", gameSeconds, "s");
    notes.push_back("memory: ru_maxrss of each child from wait4; the game child opens the game's window and context "
                    "with its fonts, runs initGameContext and a whole game (every page, every level flown by the "
                    "pilot with drawFrame every tick, the name entry and the table) with a silent synthesiser; the "
                    "floor child opens the same window and context and draws the heaviest level's floor 300 times");
    std::fprintf(stderr, "  memory: game %ld KiB, floor %ld KiB\n", game, floor);
}

// The child that plays a whole game.
int scriptedGame() {
    makePrivateFolders();
    BenchPlatform hands;
    setPlatform(&hands);
    GameContext c;
    GlWindow gl;
    if (!gl.open(true, c.boldFontBase, c.plainFontBase)) return 2;
    hands.window = gl.window;
    initGameContext(c);
    c.glContext = gl.context;
    c.viewWidth = kWidth;
    c.viewHeight = kHeight;
    auto tick = [&] {
        hands.micros += kTickMicros;
        frameStep(c);
        SDL_PumpEvents();
    };
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i) tick();
    };
    ticks(30);
    newGame(c, kBounds);
    int levelsFlown = 0;
    // A page waits for its click; a level is flown until it is finished or lost.
    for (int guard = 0; guard < 200; ++guard) {
        if (c.state == AwaitingClick) {
            ticks(15);
            onContinueClick(c, kBounds);
            continue;
        }
        if (c.state != Playing || c.ship == nullptr) break;
        seedGameRandom(1234 + guard);
        pilot::Pilot pilot(*c.world, *c.ship, hands);
        YourShip* ship = c.ship;
        double t = 0.0;
        while (c.state == Playing && c.ship == ship && t < pilot::kGiveUpSeconds) {
            pilot.decide();
            tick();
            t += pilot::kTick;
        }
        hands.held.clear();
        ++levelsFlown;
        if (t >= pilot::kGiveUpSeconds) {
            endGame(c);
            ticks(3);
        }
    }
    // The end of the game: the notice, the name entry (three letters and OK), the table.
    ticks(30);
    beginNameEntry(c);
    if (c.state == EnteringName) {
        for (int i = 0; i < 3; ++i) {
            handleNameEntryClick(c, 70.0f, 297.0f, kBounds);
            ticks(5);
        }
        handleNameEntryClick(c, 625.0f, 507.0f, kBounds);
    }
    ticks(60);
    std::fprintf(stderr, "scripted game: %d flights, level %d, score %d, state %d\n", levelsFlown, c.level, c.score,
                 c.state);
    releaseDrawing(c);
    gl.close();
    setPlatform(nullptr);
    std::filesystem::remove_all(privateFolder);
    return 0;
}

// The child that only draws the floor, in the same window and context, with the panels
// of a new window around it.
int floorMemory(const std::string& sceneFile, int frames) {
    floorframe::Scene scene;
    if (!floorframe::load(scene, sceneFile)) return 3;
    BenchPlatform hands;
    setPlatform(&hands);
    GameContext c;
    GlWindow gl;
    if (!gl.open(true, c.boldFontBase, c.plainFontBase)) return 2;
    c.glContext = gl.context;
    c.viewWidth = scene.width;
    c.viewHeight = scene.height;
    c.fieldOfView = 20.0;
    c.radarRange = 128;
    c.world = std::make_unique<World>();
    makePanelLabels(c);
    floorframe::compileAll(scene);
    for (int i = 0; i < frames; ++i) {
        floorframe::draw(scene, [&c] { drawPanels(c); }, [&c] { drawOverlay(c); });
        SDL_GL_SwapWindow(gl.window);
        SDL_PumpEvents();
    }
    floorframe::releaseAll(scene);
    releaseDrawing(c);
    gl.close();
    setPlatform(nullptr);
    return 0;
}

// --- 6 to 9: the real game at the display's rate ------------------------------------------

// Microseconds of the monotonic clock as the game reads it, and as its frame log has them.
uint64_t monotonicMicros() {
    const uint64_t counter = SDL_GetPerformanceCounter();
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    return counter / frequency * 1000000u + counter % frequency * 1000000u / frequency;
}

constexpr uint64_t kMicrosPerSecond = 1000000;
// The level every flight of these parts flies: the last, which has everything.
constexpr int kFlightLevel = 15;
// A flight settles (the level loaded, the first frames' costs paid) before it is measured.
constexpr uint64_t kSettleMicros = 2 * kMicrosPerSecond;
constexpr uint64_t kFlightMicros = 20 * kMicrosPerSecond;
// The display's refresh where the game cannot learn it, as under Xvfb.
constexpr double kRefreshMs = 1000.0 / 60.0;
constexpr double kLateMs = 50.0;

// Targets.
constexpr double kIntervalSlack = 0.02;
constexpr double kBesideEmptyLoop = 1.2;
constexpr double kCpuRatioTarget = 0.45;
constexpr double kMotionTargetMs = 20.0;
constexpr double kStartRatioTarget = 1.3;

bool readWholeFile(const std::string& path, std::string& text) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    text.clear();
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return true;
}

// A program of the run's own: the game, or this benchmark as its empty loop.
struct Child {
    pid_t pid = -1;
    std::string home;
    std::string errorFile;  // its stderr
    std::string frameLog;
    uint64_t firstFrame = 0;  // when it said it had shown its first frame
};

// Starts the program with a home and data folders of its own and its stderr in a file.
// classic: the player has Settings > Classic 30 Hz on.
bool startChild(const std::vector<std::string>& argv, const std::string& name, bool classic, Child& out) {
    out.home = privateFolder + "/" + name;
    std::filesystem::create_directories(out.home + "/config/com.Quellen.Zarvik");
    std::filesystem::create_directories(out.home + "/data");
    if (classic) {
        FILE* f = std::fopen((out.home + "/config/com.Quellen.Zarvik/preferences").c_str(), "w");
        if (f == nullptr) return false;
        std::fputs("ClassicTiming=1\n", f);
        std::fclose(f);
    }
    out.errorFile = out.home + "/stderr.txt";
    out.frameLog = out.home + "/frames.txt";
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(out.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 1);
        setenv("HOME", out.home.c_str(), 1);
        setenv("XDG_DATA_HOME", (out.home + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (out.home + "/config").c_str(), 1);
        setenv("ZARVIK_FIRST_FRAME_LOG", "1", 1);
        setenv("ZARVIK_FRAME_LOG", out.frameLog.c_str(), 1);
        setenv("ZARVIK_START_LEVEL", std::to_string(kFlightLevel).c_str(), 1);
        // Only in case the benchmark itself never comes back to end it.
        setenv("ZARVIK_QUIT_AFTER", "180", 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    if (child < 0) return false;
    out.pid = child;
    // Its first frame, said on stderr.
    const uint64_t giveUp = monotonicMicros() + 30 * kMicrosPerSecond;
    while (monotonicMicros() < giveUp) {
        std::string text;
        if (readWholeFile(out.errorFile, text) && text.find("first frame ") != std::string::npos) {
            out.firstFrame = monotonicMicros();
            return true;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            out.pid = -1;
            return false;
        }
        usleep(2000);
    }
    return false;
}

// Ends the program as the desktop does at log-out (SDL makes the signal a quit), and
// gives its resource use.
bool stopChild(Child& c, rusage& usage) {
    if (c.pid <= 0) return false;
    kill(c.pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        const pid_t done = wait4(c.pid, &status, WNOHANG, &usage);
        if (done == c.pid) {
            c.pid = -1;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        usleep(50000);
    }
    kill(c.pid, SIGKILL);
    wait4(c.pid, &status, 0, &usage);
    c.pid = -1;
    return false;
}

// User plus system seconds the process has used so far, all its threads.
double cpuSeconds(pid_t pid) {
    std::string text;
    if (!readWholeFile("/proc/" + std::to_string(pid) + "/stat", text)) return -1.0;
    // The fields after the name in brackets: state is the first, utime the 12th, stime the 13th.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < text.size() && fields.size() < 13) {
        const size_t space = text.find(' ', at);
        fields.push_back(text.substr(at, space == std::string::npos ? std::string::npos : space - at));
        if (space == std::string::npos) break;
        at = space + 1;
    }
    if (fields.size() < 13) return -1.0;
    return double(std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str())) / double(sysconf(_SC_CLK_TCK));
}

std::vector<uint64_t> readFrameLog(const std::string& path) {
    std::vector<uint64_t> times;
    std::string text;
    if (!readWholeFile(path, text)) return times;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty()) times.push_back(std::strtoull(line.c_str(), nullptr, 10));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return times;
}

// What one flight (or the empty loop) did in its measured 20 s.
struct Pace {
    bool ok = false;
    std::vector<double> intervalsMs;  // between frames shown, both inside the window
    long frames = 0;
    double seconds = 0.0;
    double cpu = 0.0;  // seconds of CPU in the window
    double peakMiB = 0.0;
    std::string trouble;
};

int lateFrames(const std::vector<double>& intervals) {
    return int(std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > kLateMs; }));
}

// The player's hand on the mouse during a flight: the ship stays where the level starts
// it (so it is never lost, and the whole run is flight) while the view sweeps to and fro
// across the course ahead and nods, in the small steps of a mouse read 125 times a second.
class Sweep {
public:
    void until(xwindow::Session* x, uint64_t end) {
        constexpr int kStepMicros = 8000;
        // Ten degrees each side (six pixels a degree) every 4 s, five up and down every 6 s.
        constexpr double kAcross = 60.0, kAcrossSteps = 500.0;
        constexpr double kUpDown = 30.0, kUpDownSteps = 750.0;
        while (monotonicMicros() < end) {
            ++step;
            const int wantX = int(std::lround(kAcross * triangle(step / kAcrossSteps)));
            const int wantY = int(std::lround(kUpDown * triangle(step / kUpDownSteps)));
            if (x != nullptr && (wantX != atX || wantY != atY)) x->moveMouse(wantX - atX, wantY - atY);
            atX = wantX;
            atY = wantY;
            usleep(kStepMicros);
        }
    }

private:
    // A wave that runs 0, 1, 0, -1, 0 over each whole number of turns.
    static double triangle(double turns) {
        const double f = turns - std::floor(turns);
        return f < 0.25 ? 4 * f : f < 0.75 ? 2 - 4 * f : 4 * f - 4;
    }

    int step = 0;
    int atX = 0, atY = 0;
};

// Runs the game (or the empty loop) for the settling time and the measured 20 s, then
// ends it and takes its frames and its CPU and memory.
Pace runPaced(const std::string& zarvik, const std::string& name, bool classic, bool multisample, bool emptyLoop) {
    Pace p;
    Child child;
    // The empty loop's window is the game's, as the game's last flight had it.
    const std::vector<std::string> argv =
        emptyLoop ? std::vector<std::string>{"/proc/self/exe", "--empty-loop",
                                             std::to_string(gameWindowWidth > 0 ? gameWindowWidth : kWidth),
                                             std::to_string(gameWindowHeight > 0 ? gameWindowHeight : kHeight)}
                  : std::vector<std::string>{zarvik};
    if (!startChild(argv, name, classic, child)) {
        p.trouble = name + ": the program did not show a frame";
        rusage usage{};
        stopChild(child, usage);
        return p;
    }
    std::unique_ptr<xwindow::Session> x;
    if (!emptyLoop) {
        x = std::make_unique<xwindow::Session>();
        // The level begins after the first frame; its window is there already.
        if (!x->open() || !x->findWindowOf(child.pid)) {
            p.trouble = name + ": the game's window was not found on the display (XTest?)";
            x.reset();
        } else {
            gameWindowWidth = x->width;
            gameWindowHeight = x->height;
            x->takeFocus();
            // M: multisampling from off to its fastest, four samples a pixel.
            if (multisample) x->tapKey(XK_m);
        }
    }
    Sweep hand;
    const uint64_t from = child.firstFrame + kSettleMicros, to = from + kFlightMicros;
    hand.until(x.get(), from);
    const double cpu0 = cpuSeconds(child.pid);
    hand.until(x.get(), to);
    const double cpu1 = cpuSeconds(child.pid);
    x.reset();
    rusage usage{};
    const bool clean = stopChild(child, usage);
    const std::vector<uint64_t> shown = readFrameLog(child.frameLog);
    if (!clean) p.trouble = name + ": the program did not end cleanly when asked";
    if (shown.empty()) {
        p.trouble = name + ": no frame log";
        return p;
    }
    uint64_t last = 0;
    for (uint64_t t : shown) {
        if (t < from || t > to) continue;
        if (last != 0) p.intervalsMs.push_back(double(t - last) / 1000.0);
        last = t;
        ++p.frames;
    }
    p.seconds = double(to - from) / 1e6;
    p.cpu = cpu1 - cpu0;
    p.peakMiB = double(usage.ru_maxrss) / 1024.0;
    p.ok = cpu0 >= 0 && cpu1 >= 0 && p.frames > 1;
    return p;
}

std::string fixed(double v, int places) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    return text;
}

void addIntervalRows(const std::string& item, const Pace& p, const Pace* empty) {
    const double med = median(p.intervalsMs), p99 = percentile(p.intervalsMs, 99.0);
    const int late = lateFrames(p.intervalsMs);
    const double maxMs = p.intervalsMs.empty() ? 0.0 : *std::max_element(p.intervalsMs.begin(), p.intervalsMs.end());
    if (empty != nullptr) {
        const double low = kRefreshMs * (1 - kIntervalSlack), high = kRefreshMs * (1 + kIntervalSlack);
        addRow("pace", item, "interval median", med, "ms", fixed(low, 2) + " - " + fixed(high, 2),
               med >= low && med <= high ? 1 : 0);
        const double p99Limit = kBesideEmptyLoop * percentile(empty->intervalsMs, 99.0);
        addRow("pace", item, "interval p99", p99, "ms", "<= " + fixed(p99Limit, 2), p99 <= p99Limit ? 1 : 0);
        addRow("pace", item, "interval max", maxMs, "ms");
        const double lateLimit = kBesideEmptyLoop * lateFrames(empty->intervalsMs);
        addRow("pace", item, "intervals > 50 ms", late, "count", "<= " + fixed(lateLimit, 1), late <= lateLimit ? 1 : 0);
    } else {
        addRow("pace", item, "interval median", med, "ms");
        addRow("pace", item, "interval p99", p99, "ms");
        addRow("pace", item, "interval max", maxMs, "ms");
        addRow("pace", item, "intervals > 50 ms", late, "count");
    }
}

void addCostRows(const std::string& item, const Pace& p) {
    addRow("pace", item, "frames shown", double(p.frames), "count");
    addRow("pace", item, "CPU share", 100.0 * p.cpu / p.seconds, "% core");
    addRow("pace", item, "CPU per frame", 1000.0 * p.cpu / double(p.frames), "ms");
    if (p.peakMiB > 0) addRow("pace", item, "peak resident", p.peakMiB, "MiB");
}

void measurePace(const std::string& zarvik) {
    if (access(zarvik.c_str(), X_OK) != 0) {
        notes.push_back("pace: no program at " + zarvik);
        return;
    }
    std::fprintf(stderr, "  pace: level %d at the display's rate, the empty loop, level %d with 4 samples and at "
                 "30 Hz, %d s each\n", kFlightLevel, kFlightLevel, int(kFlightMicros / kMicrosPerSecond));
    const Pace display = runPaced(zarvik, "pace_display", false, false, false);
    const Pace empty = runPaced(zarvik, "empty_loop", false, false, true);
    const Pace samples = runPaced(zarvik, "pace_multisample", false, true, false);
    const Pace classic = runPaced(zarvik, "pace_classic", true, false, false);
    for (const Pace* p : {&empty, &display, &samples, &classic}) {
        if (!p->trouble.empty()) notes.push_back("pace: " + p->trouble);
    }
    const std::string level = "level " + std::to_string(kFlightLevel);
    if (empty.ok) {
        addIntervalRows("empty loop, 1/60 s", empty, nullptr);
        addRow("pace", "empty loop, 1/60 s", "CPU share", 100.0 * empty.cpu / empty.seconds, "% core");
    }
    if (display.ok) {
        addIntervalRows(level + " at the display's rate", display, empty.ok ? &empty : nullptr);
        addCostRows(level + " at the display's rate", display);
    }
    if (samples.ok) {
        addIntervalRows(level + ", M: 4 samples", samples, nullptr);
        addCostRows(level + ", M: 4 samples", samples);
    }
    if (display.ok && samples.ok) {
        const double ratio = (display.cpu / double(display.frames)) / (samples.cpu / double(samples.frames));
        addRow("pace", "CPU per frame, off / 4 samples", "ratio", ratio, "x", "<= 0.45", ratio <= kCpuRatioTarget ? 1 : 0);
    }
    if (classic.ok) {
        addIntervalRows(level + ", classic 30 Hz", classic, nullptr);
        addCostRows(level + ", classic 30 Hz", classic);
    }
    notes.push_back(
        "pace: the real game (ZARVIK_START_LEVEL) under this display with fresh HOME and XDG folders, level " +
        std::to_string(kFlightLevel) +
        ", the ship left where the level starts it and a hand on the mouse (XTest, 125 motions a second) sweeping "
        "the view 10 degrees either side of the course and nodding 5; measured for 20 s after 2 s of settling; "
        "intervals between the frames it logged (ZARVIK_FRAME_LOG, the moment each swap returned); CPU of the "
        "game's process (user + system, every thread; not the X server's share of showing the frames) from /proc "
        "over the same 20 s, and per frame shown; peak resident from wait4 over the whole run. '4 samples' pressed M "
        "once; classic has ClassicTiming=1 in its preferences");
    notes.push_back(
        "pace: the empty loop is this program with the game's window and pixel format, waiting as the game's loop "
        "waits (SDL_WaitEventTimeout to the whole millisecond, then a sleep to the microsecond) for ticks 1/60 s "
        "apart and swapping a cleared frame; the targets beside the display-rate rows are 1.2 x its figures");
}

// The child that is the empty loop: the machine's own pace, beside which the game's
// stands. Ends when told to (SIGTERM becomes SDL's quit), writing its frame log.
int emptyLoop(int width, int height) {
    const char* logPath = std::getenv("ZARVIK_FRAME_LOG");
    if (width <= 0 || height <= 0 || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 2;
    SDL_Window* window = createGlWindow("Zarvik benchmark: empty loop", width, height, 0);
    if (window == nullptr) return 2;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) return 2;
    SDL_GL_MakeCurrent(window, context);
    // As the game asks; under Xvfb it cannot be had, and the timed wait paces the loop.
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_ClearError();
    glClearColor(0, 0, 0, 0);
    const uint64_t start = monotonicMicros();
    const uint64_t interval = kMicrosPerSecond / 60;
    uint64_t next = start;
    std::vector<uint64_t> shown;
    bool quit = false;
    while (!quit) {
        const uint64_t now = monotonicMicros();
        const int wait = next > now ? int((next - now) / 1000) : 0;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, wait) != 0) {
            do {
                quit = quit || event.type == SDL_QUIT;
            } while (SDL_PollEvent(&event) != 0);
        } else {
            const uint64_t later = monotonicMicros();
            if (next > later && next - later < 1000) std::this_thread::sleep_for(std::chrono::microseconds(next - later));
        }
        if (monotonicMicros() < next) continue;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        const uint64_t after = monotonicMicros();
        if (shown.empty()) std::fprintf(stderr, "first frame %.4f\n", double(after - start) / 1e6);
        shown.push_back(after);
        next += interval;
        if (next <= after) next = after + interval;
        if (after - start > 180 * kMicrosPerSecond) quit = true;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (logPath == nullptr) return 0;
    std::string text;
    for (uint64_t t : shown) text += std::to_string(t) + "\n";
    return replaceFile(logPath, text.data(), text.size()) ? 0 : 3;
}

// --- 7: from a motion of the mouse to the picture -----------------------------------------

// Which pixels of the watched part of the window stay still while nothing is asked of
// the game: a few pictures a frame or so apart, every pixel that changed in any of them
// (and its neighbours) left out.
struct Watch {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint8_t> still;
    xwindow::Picture reference;
};

bool differs(uint32_t a, uint32_t b) {
    constexpr int kChannelStep = 40;
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > kChannelStep) return true;
    }
    return false;
}

bool learnStillPixels(xwindow::Session& x, Watch& watch) {
    constexpr int kPictures = 6;
    constexpr int kApartMicros = 15000;
    constexpr int kMargin = 2;
    std::vector<uint8_t> moved(size_t(watch.w) * size_t(watch.h), 0);
    xwindow::Picture previous;
    for (int i = 0; i < kPictures; ++i) {
        xwindow::Picture now;
        if (!x.grab(watch.x, watch.y, watch.w, watch.h, now)) return false;
        if (i > 0) {
            for (size_t k = 0; k < moved.size(); ++k) moved[k] |= differs(now.pixels[k], previous.pixels[k]) ? 1 : 0;
        }
        previous = std::move(now);
        if (i + 1 < kPictures) usleep(kApartMicros);
    }
    watch.still.assign(moved.size(), 1);
    for (int row = 0; row < watch.h; ++row) {
        for (int col = 0; col < watch.w; ++col) {
            if (!moved[size_t(row) * size_t(watch.w) + size_t(col)]) continue;
            for (int r = std::max(0, row - kMargin); r <= std::min(watch.h - 1, row + kMargin); ++r) {
                for (int c = std::max(0, col - kMargin); c <= std::min(watch.w - 1, col + kMargin); ++c) {
                    watch.still[size_t(r) * size_t(watch.w) + size_t(c)] = 0;
                }
            }
        }
    }
    watch.reference = std::move(previous);
    return true;
}

// Seconds from now until the watched still pixels change (enough of them to be the
// picture turning, not a stray pixel); negative when they have not within the limit.
double secondsToChange(xwindow::Session& x, const Watch& watch, uint64_t since, uint64_t limitMicros) {
    constexpr int kEnoughPixels = 8;
    xwindow::Picture now;
    while (monotonicMicros() - since < limitMicros) {
        if (!x.grab(watch.x, watch.y, watch.w, watch.h, now)) return -1.0;
        const uint64_t seen = monotonicMicros();
        int changed = 0;
        for (size_t k = 0; k < now.pixels.size() && changed < kEnoughPixels; ++k) {
            changed += watch.still[k] && differs(now.pixels[k], watch.reference.pixels[k]) ? 1 : 0;
        }
        if (changed >= kEnoughPixels) return double(seen - since) / 1e6;
        usleep(500);
    }
    return -1.0;
}

struct MotionRun {
    std::vector<double> ms;
    int trials = 0, unseen = 0;
    int stillTrials = 0, stillChanged = 0;
    std::string trouble;
};

MotionRun measureMotionOnce(const std::string& zarvik, const std::string& name, bool classic) {
    MotionRun run;
    Child child;
    if (!startChild({zarvik}, name, classic, child)) {
        run.trouble = name + ": the game did not show a frame";
        rusage usage{};
        stopChild(child, usage);
        return run;
    }
    xwindow::Session x;
    if (!x.open() || !x.findWindowOf(child.pid)) {
        run.trouble = name + ": the game's window was not found on the display (XTest?)";
    } else {
        x.takeFocus();
        // The level is under way; the ship, at rest, is turned to look straight up, where
        // there are only stars: nothing moves in the view but what the mouse moves.
        usleep(useconds_t(kSettleMicros / 2));
        x.moveMouse(0, -90 * 6);
        usleep(500000);
        // The middle of the main view, clear of the message lines and the sight.
        Watch watch;
        watch.x = x.width / 12;
        watch.w = x.width / 2;
        watch.y = x.height / 5;
        watch.h = x.height / 5;
        constexpr int kTrials = 60;
        // Every sixth trial asks nothing: the picture must then stay as it was.
        constexpr int kStillEvery = 6;
        uint32_t jitter = 2024;
        for (int i = 0; i < kTrials; ++i) {
            // A moment at random within a frame, so the motions fall at every phase of the tick.
            jitter = jitter * 1103515245u + 12345u;
            usleep((jitter >> 8) % 34000);
            if (!learnStillPixels(x, watch)) {
                run.trouble = name + ": the window's picture could not be read";
                break;
            }
            const bool still = i % kStillEvery == kStillEvery - 1;
            const uint64_t t0 = monotonicMicros();
            // Five degrees of yaw, one way and then back.
            if (!still) x.moveMouse(run.trials % 2 == 0 ? 30 : -30, 0);
            const double s = secondsToChange(x, watch, t0, 250000);
            if (still) {
                ++run.stillTrials;
                run.stillChanged += s >= 0 ? 1 : 0;
            } else {
                ++run.trials;
                if (s >= 0) {
                    run.ms.push_back(s * 1000.0);
                } else {
                    ++run.unseen;
                }
            }
            usleep(60000);
        }
    }
    rusage usage{};
    if (!stopChild(child, usage)) run.trouble = name + ": the game did not end cleanly when asked";
    return run;
}

void measureMotion(const std::string& zarvik) {
    if (access(zarvik.c_str(), X_OK) != 0) {
        notes.push_back("motion: no program at " + zarvik);
        return;
    }
    for (bool classic : {false, true}) {
        const std::string name = classic ? "motion_classic" : "motion_display";
        const MotionRun r = measureMotionOnce(zarvik, name, classic);
        if (!r.trouble.empty()) notes.push_back("motion: " + r.trouble);
        const std::string item = "level " + std::to_string(kFlightLevel) + (classic ? ", classic 30 Hz" : " at the display's rate");
        if (r.ms.empty()) continue;
        const double med = median(r.ms);
        if (classic) {
            addRow("motion", item, "median", med, "ms");
        } else {
            addRow("motion", item, "median", med, "ms", "< 20", med < kMotionTargetMs ? 1 : 0);
        }
        addRow("motion", item, "p75", percentile(r.ms, 75.0), "ms");
        addRow("motion", item, "max", *std::max_element(r.ms.begin(), r.ms.end()), "ms");
        addRow("motion", item, "motions seen", double(r.ms.size()), "count");
        addRow("motion", item, "motions unseen", double(r.unseen), "count");
        addRow("motion", item, "changed, no motion", double(r.stillChanged), "count");
        std::fprintf(stderr, "  motion %s: median %.1f ms over %zu\n", classic ? "classic" : "display", med, r.ms.size());
        if (r.stillTrials > 0) {
            notes.push_back("motion " + std::string(classic ? "classic" : "display") + ": " +
                            std::to_string(r.stillTrials) + " trials with no motion, " +
                            std::to_string(r.stillChanged) + " of them saw a change (should be none)");
        }
    }
    notes.push_back(
        "motion: the ship at rest in level " + std::to_string(kFlightLevel) +
        " turned to look straight up (only stars in view); a motion of 30 mouse pixels (5 degrees of yaw) sent "
        "through XTest at a random moment, then the window's picture read back from the X server (XGetImage) "
        "until the pixels that stood still before the motion change; the time from sending the motion to seeing "
        "the change");
}

// --- 8: start to first frame beside a plain program --------------------------------------

void measureStartBesidePlain(const std::string& zarvik) {
    const std::string plain = besideMe("plain_first_frame");
    if (access(zarvik.c_str(), X_OK) != 0 || access(plain.c_str(), X_OK) != 0) {
        notes.push_back("start beside plain: no program at " + zarvik + " or " + plain);
        return;
    }
    constexpr int kRuns = 7;
    std::vector<double> gameWall, gameOwn, plainWall, plainOwn;
    // Turn about, so a slow moment of the machine falls on both alike.
    for (int i = 0; i < kRuns; ++i) {
        const std::string home = privateFolder + "/first" + std::to_string(i);
        const StartRun g = startOnce({zarvik}, home + "_game", true);
        const int width = gameWindowWidth > 0 ? gameWindowWidth : kWidth;
        const int height = gameWindowHeight > 0 ? gameWindowHeight : kHeight;
        const StartRun p = startOnce({plain, std::to_string(width), std::to_string(height)}, home + "_plain", false);
        if (g.seen) {
            gameWall.push_back(g.wallSeconds);
            gameOwn.push_back(g.ownSeconds);
        }
        if (p.seen) {
            plainWall.push_back(p.wallSeconds);
            plainOwn.push_back(p.ownSeconds);
        }
    }
    if (gameWall.empty() || plainWall.empty()) {
        notes.push_back("start beside plain: a program never said \"first frame\"");
        return;
    }
    const double g = median(gameWall), p = median(plainWall);
    addRow("start", "zarvik (" + std::to_string(gameWall.size()) + " runs)", "from exec median", g * 1000.0, "ms");
    addRow("start", "zarvik (" + std::to_string(gameWall.size()) + " runs)", "own clock median",
           median(gameOwn) * 1000.0, "ms");
    addRow("start", "plain SDL GL program (" + std::to_string(plainWall.size()) + ")", "from exec median", p * 1000.0,
           "ms");
    addRow("start", "plain SDL GL program (" + std::to_string(plainWall.size()) + ")", "own clock median",
           median(plainOwn) * 1000.0, "ms");
    addRow("start", "zarvik / plain, from exec", "ratio", g / p, "x", "<= 1.3", g / p <= kStartRatioTarget ? 1 : 0);
    notes.push_back("start beside plain: " + std::to_string(kRuns) +
                    " runs of each, taken in turn, fresh folders each run; the plain program (tools/"
                    "plain_first_frame) opens an SDL GL window of the game window's size (" +
                    std::to_string(gameWindowWidth > 0 ? gameWindowWidth : kWidth) + " x " +
                    std::to_string(gameWindowHeight > 0 ? gameWindowHeight : kHeight) +
                    "), clears it, draws one triangle and swaps; 'from exec' is from the fork to its line on stderr");
    std::fprintf(stderr, "  start: zarvik %.3f s, plain %.3f s\n", g, p);
}

// --- 9: drawFrame beside the floor at three sizes ----------------------------------------

// A single-sampled offscreen target of the given size, as the window's own pixels are.
struct Offscreen {
    GLuint framebuffer = 0, colour = 0, depth = 0;
    bool make(int width, int height) {
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~Offscreen() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
        if (colour != 0) glDeleteRenderbuffers(1, &colour);
        if (depth != 0) glDeleteRenderbuffers(1, &depth);
    }
};

void measureDrawingSizes(const LevelSet& levels) {
    if (kFlightLevel >= levels.countLevels()) {
        notes.push_back("draw sizes: no level " + std::to_string(kFlightLevel));
        return;
    }
    BenchPlatform hands;
    setPlatform(&hands);
    GameContext c;
    GlWindow gl;
    if (!gl.open(true, c.boldFontBase, c.plainFontBase)) {
        setPlatform(nullptr);
        notes.push_back("draw sizes: no GL window (is there a display?)");
        return;
    }
    seedGameRandom(77);
    initGameContext(c);
    c.glContext = gl.context;
    // The fonts are made again at each size's scale, as the game makes them.
    c.bitmapFontPoints = kBitmapFontPoints;
    c.viewWidth = kWidth;
    c.viewHeight = kHeight;
    if (!flyIntoLevel(c, hands, kFlightLevel)) {
        notes.push_back("draw sizes: level " + std::to_string(kFlightLevel) + " could not be started");
    } else {
        const int sizes[3][2] = {{900, 700}, {1920, 1080}, {3840, 2160}};
        for (const auto& size : sizes) {
            Offscreen target;
            if (!target.make(size[0], size[1])) {
                notes.push_back("draw sizes: no offscreen target of " + std::to_string(size[0]) + " x " +
                                std::to_string(size[1]));
                continue;
            }
            setViewRect(&c, 0, 0, float(size[0]), float(size[1]));
            compareDrawing(c, "level " + std::to_string(kFlightLevel) + " at " + std::to_string(size[0]) + " x " +
                                  std::to_string(size[1]),
                           nullptr, "draw size", true);
        }
    }
    notes.push_back("draw sizes: level " + std::to_string(kFlightLevel) +
                    " after 5 s of the pilot's flight, drawn into a single-sampled offscreen target of each size "
                    "(so sizes beyond the screen can be drawn), swap = glFinish; lines and points as wide as the "
                    "game makes them at that size, in the floor as in the game");
    releaseDrawing(c);
    gl.close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setPlatform(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    std::string jsonPath, zarvik = besideMe("zarvik"), parts = "1,2,3,4,5,6,7,8,9,10";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scripted-game") return scriptedGame();
        if (a == "--floor-memory" && i + 2 < argc) return floorMemory(argv[i + 1], std::atoi(argv[i + 2]));
        if (a == "--empty-loop" && i + 2 < argc) return emptyLoop(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
        if (a == "--json" && i + 1 < argc) {
            jsonPath = argv[++i];
        } else if (a == "--zarvik" && i + 1 < argc) {
            zarvik = argv[++i];
        } else if (a == "--parts" && i + 1 < argc) {
            parts = argv[++i];
        } else {
            std::fprintf(stderr, "usage: benchmark [--json FILE] [--zarvik PATH] [--parts 6789 | --parts 1,2,10]\n");
            return 2;
        }
    }
    makePrivateFolders();
    LevelSet levels;
    if (levels.countLevels() < 2) {
        std::fprintf(stderr, "benchmark: no levels in %s\n", resourceFolder().c_str());
        return 1;
    }
    // The parts to run: single digits written together ("6789"), or numbers between
    // commas ("1,2,10").
    std::vector<int> chosen;
    if (parts.find(',') == std::string::npos) {
        for (const char c : parts) {
            if (c >= '1' && c <= '9') chosen.push_back(c - '0');
        }
    } else {
        for (size_t at = 0; at < parts.size();) {
            const size_t comma = std::min(parts.find(',', at), parts.size());
            chosen.push_back(std::atoi(parts.substr(at, comma - at).c_str()));
            at = comma + 1;
        }
    }
    const auto has = [&](int p) { return std::find(chosen.begin(), chosen.end(), p) != chosen.end(); };
    std::string sceneFile;
    if (has(1)) measureLevelTicks(levels);
    if (has(2) || has(4)) {
        if (!measureDrawing(levels, sceneFile)) notes.push_back("draw: no GL window (is there a display?)");
    }
    if (has(3)) measureFirstFrame(zarvik);
    if (has(4)) measureMemory(sceneFile);
    if (has(5)) measureCrowd();
    if (has(6)) measurePace(zarvik);
    if (has(7)) measureMotion(zarvik);
    if (has(8)) measureStartBesidePlain(zarvik);
    if (has(9)) measureDrawingSizes(levels);
    if (has(10)) measureRecordedTicks(levels);

    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0) {
        char text[128];
        std::snprintf(text, sizeof text, "machine: %ld cores, load average %.1f at the end of the run",
                      sysconf(_SC_NPROCESSORS_ONLN), load[0]);
        notes.push_back(text);
    }
    printTable(stdout);
    std::printf("\n");
    if (jsonPath.empty()) {
        printJson(stdout);
    } else if (FILE* f = std::fopen(jsonPath.c_str(), "w")) {
        printJson(f);
        std::fclose(f);
    }
    if (!privateFolder.empty()) std::filesystem::remove_all(privateFolder);
    return 0;
}
