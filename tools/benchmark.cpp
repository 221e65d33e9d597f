// Measures what a frame of the game costs on this machine and prints one table (and the
// same numbers as JSON):
//   1. a 1/30 s tick of play on every shipped level, flown by the autopilot;
//   2. drawFrame for the main menu and the heaviest level, beside a floor that draws the
//      same primitives with the plainest code;
//   3. the time from the start of the real zarvik program to its first frame;
//   4. the peak memory of a whole scripted game beside a program that only draws the floor;
//   5. the tick of a crowded world of mines, homing mines and turrets;
//   6. the frame step of every level flown through the game, with its flight recorded and
//      without, and the size of each level's recording.
// Needs a display (run it under tools/with-display). Not a test: it judges nothing.
//
//   benchmark [--json FILE] [--zarvik PATH] [--parts 123456]
//   benchmark --scripted-game            (a child of the benchmark: one whole game)
//   benchmark --floor-memory SCENE FRAMES  (a child of the benchmark: the floor only)
#include <SDL.h>
#include <GL/gl.h>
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
#include <string>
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
#include "render/frame.h"
#include "render/menus.h"
#include "render/text_box.h"
#include "shell/bitmap_font.h"
#include "shell/gl_context.h"
#include "tools/draw_floor.h"
#include "tools/pilot.h"
#include "world/random_numbers.h"
#include "world/world.h"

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
    std::fprintf(out, "%-8s %-32s %-20s %12s %-5s %-8s %s\n", "section", "item", "measure", "value", "unit",
                 "target", "");
    std::string last;
    for (const Row& r : rows) {
        if (r.section != last && !last.empty()) std::fprintf(out, "\n");
        last = r.section;
        const char* verdict = r.met == 1 ? "ok" : r.met == 0 ? "MISSED" : "";
        std::fprintf(out, "%-8s %-32s %-20s %12.4f %-5s %-8s %s\n", r.section.c_str(), r.item.c_str(),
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
        applyMultisampleMode(0);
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
    for (auto* box : {&c.gaugeLabelBox, &c.radarSideLabel, &c.radarTopLabel, &c.radarRearLabel, &c.levelBox,
                      &c.livesBox, &c.scoreBox, &c.timeBox, &c.creditsBox, &c.radarRangeBox}) {
        box->reset();
    }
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
    return s;
}

}  // namespace capture

// How alike two pictures are: the share of pixels whose colours differ by little, and
// each picture's lit pixels.
struct Likeness {
    double agree = 0.0;
    long litA = 0, litB = 0;
};

std::vector<unsigned char> readFrame() {
    std::vector<unsigned char> data(size_t(kWidth) * kHeight * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, data.data());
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
void compareDrawing(GameContext& c, const std::string& name, std::vector<double>* floorOut = nullptr) {
    floorframe::Scene scene = capture::scene(c);
    floorframe::compileAll(scene);
    const auto panels = [&c] { drawPanels(c); };
    const auto overlay = [&c] { drawOverlay(c); };
    drawFrame(c, false);
    const auto gamePicture = readFrame();
    floorframe::draw(scene, panels, overlay);
    const auto floorPicture = readFrame();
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
    addRow("draw", name, "drawFrame median", gm, "ms");
    addRow("draw", name, "drawFrame p90", percentile(game, 90), "ms");
    addRow("draw", name, "floor median", fm, "ms");
    addRow("draw", name, "floor p90", percentile(floor, 90), "ms");
    addRow("draw", name, "game / floor", gm / fm, "x", "<= 1.2", gm / fm <= kDrawRatioTarget ? 1 : 0);
    addRow("draw", name, "pixels alike", like.agree * 100.0, "%");
    notes.push_back("draw " + name + ": " + censusText(scene) + "; lit pixels game " + std::to_string(like.litA) +
                    ", floor " + std::to_string(like.litB));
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

    c.level = heavy;
    seedGameRandom(1234);
    onContinueClick(c, kBounds);
    if (c.ship == nullptr || c.state != Playing) {
        notes.push_back("draw: level " + std::to_string(heavy) + " could not be started");
    } else {
        pilot::Pilot pilot(*c.world, *c.ship, hands);
        // Five seconds of flight, so the level is mid-play.
        for (int i = 0; i < 150 && c.state == Playing; ++i) {
            pilot.decide();
            hands.micros += kTickMicros;
            frameStep(c);
        }
        hands.held.clear();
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

StartRun runOnce(const std::string& zarvik, int index) {
    StartRun result;
    const std::string home = privateFolder + "/start" + std::to_string(index);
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
        setenv("ZARVIK_FIRST_FRAME_LOG", "1", 1);
        setenv("ZARVIK_QUIT_AFTER", "1", 1);
        execl(zarvik.c_str(), zarvik.c_str(), static_cast<char*>(nullptr));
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
    // The program quits by itself a second after it started; one that hangs is stopped.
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
        const StartRun r = runOnce(zarvik, i);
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

}  // namespace

int main(int argc, char** argv) {
    std::string jsonPath, zarvik = besideMe("zarvik"), parts = "123456";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scripted-game") return scriptedGame();
        if (a == "--floor-memory" && i + 2 < argc) return floorMemory(argv[i + 1], std::atoi(argv[i + 2]));
        if (a == "--json" && i + 1 < argc) {
            jsonPath = argv[++i];
        } else if (a == "--zarvik" && i + 1 < argc) {
            zarvik = argv[++i];
        } else if (a == "--parts" && i + 1 < argc) {
            parts = argv[++i];
        } else {
            std::fprintf(stderr, "usage: benchmark [--json FILE] [--zarvik PATH] [--parts 123456]\n");
            return 2;
        }
    }
    makePrivateFolders();
    LevelSet levels;
    if (levels.countLevels() < 2) {
        std::fprintf(stderr, "benchmark: no levels in %s\n", resourceFolder().c_str());
        return 1;
    }
    const auto has = [&](char p) { return parts.find(p) != std::string::npos; };
    std::string sceneFile;
    if (has('1')) measureLevelTicks(levels);
    if (has('2') || has('4')) {
        if (!measureDrawing(levels, sceneFile)) notes.push_back("draw: no GL window (is there a display?)");
    }
    if (has('3')) measureFirstFrame(zarvik);
    if (has('4')) measureMemory(sceneFile);
    if (has('5')) measureCrowd();
    if (has('6')) measureRecordedTicks(levels);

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
