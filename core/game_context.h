// The record of everything that belongs to the game window: the game state, level,
// lives and score, the World, the ship and the fixed panel labels; and the frame step
// that the 1/30 s tick runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/clock.h"

class World;
class YourShip;
class TextBox;
class LevelSet;
class HighScoreTable;
class MultisampleTarget;
class FlightRecorder;
struct TimeTrial;

enum GameState : int32_t {
    Menu = 0,
    Playing = 1,
    Paused = 2,
    ShowingScreen = 3,
    AwaitingClick = 4,
    EnteringName = 5,
};

// The game drawing area, in the coordinates clicks and cursor moves use (y downwards).
struct ContentRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

// A turn asked for since the last tick (the mouse's motions summed, a stick's rate over
// the tick), in degrees about the ship's own axes. The next tick turns the ship by it,
// pitch first, then yaw, then roll, just before it moves the World and draws.
struct PendingTurn {
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
};

// What Return or a pad's A chooses on the main menu (one of its five bands, top to
// bottom) and on the letter grid (one of its places, left to right and row by row). The
// frame shown around it appears once the keys or a pad have been used on those screens,
// and goes at the next click of the mouse.
struct MenuHighlight {
    bool shown = false;
    int32_t band = 0;
    int32_t place = 0;
};

struct GameContext {
    GameContext();
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    void* pixelFormat = nullptr;
    void* glContext = nullptr;  // null until the window has a GL context; drawing waits for it
    uint32_t boldFontBase = 0;
    uint32_t plainFontBase = 0;
    int32_t bitmapFontPoints = 0;  // the size the two fonts were made at
    bool frameTimer = false;  // the frame tick runs; the main loop drives it
    void* displayNotifier = nullptr;
    uint8_t running = 0;
    uint8_t infoShown = 0;
    uint64_t lastTick = 0;  // microseconds of the monotonic clock
    double fieldOfView = 0.0;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    float viewX = 0.0f;
    float viewY = 0.0f;
    char eventMessage[256] = {};
    // While a best run is watched: what is watched and how, over the main view.
    char watchLine[128] = {};
    float eventMessageTime = 0.0f;
    int32_t level = 0;
    int32_t state = Menu;
    int32_t lives = 0;
    int32_t score = 0;
    std::unique_ptr<World> world;
    YourShip* ship = nullptr;
    TextBox* pauseBox = nullptr;
    std::unique_ptr<TextBox> gaugeLabelBox;
    std::unique_ptr<TextBox> radarSideLabel;
    std::unique_ptr<TextBox> radarTopLabel;
    std::unique_ptr<TextBox> radarRearLabel;
    std::unique_ptr<TextBox> levelBox;
    std::unique_ptr<TextBox> livesBox;
    std::unique_ptr<TextBox> scoreBox;
    std::unique_ptr<TextBox> timeBox;
    std::unique_ptr<TextBox> creditsBox;
    TextBox* entryGridBox = nullptr;
    std::unique_ptr<TextBox> radarRangeBox;
    int32_t radarRange = 0;
    char entryName[4] = {};
    int32_t entryLength = 0;
    TextBox* entryNameBox = nullptr;
    std::unique_ptr<HighScoreTable> highScores;
    std::unique_ptr<LevelSet> levelSet;
    int32_t multisampleMode = 0;
    // Where frames are drawn while multisampling is on; none while it is off.
    std::unique_ptr<MultisampleTarget> multisampleTarget;
    // The last frame could not reach the GL context (told on the error line once).
    bool frameLost = false;
    // At the display's rate the World moves in whole steps only: 1/128 s in flight, 1/30 s
    // on the screens between. These hold the time not yet stepped, in units of 1/6000000 s
    // (both steps are whole numbers of them), so the pace never depends on the frame rate.
    uint64_t playBacklog = 0;
    uint64_t screenBacklog = 0;
    PendingTurn pendingTurn;
    // The recorder of the flight being flown; null where nothing is recorded (a replay).
    std::unique_ptr<FlightRecorder> recorder;
    // The seed the next level start gives the game's random numbers, when it must be this
    // one (a replay's); otherwise the start takes a fresh one from the clock.
    std::optional<uint32_t> nextLevelSeed;
    // The seed the level in flight was started with.
    uint32_t levelSeed = 0;
    // The records, the ghost and the splits; null where there is no time trial.
    std::unique_ptr<TimeTrial> timeTrial;
    // "NEW RECORD" beside "FINISHED LEVEL", drawn over the main view while it lasts.
    std::unique_ptr<TextBox> recordNotice;
    // A replay: it flies the game again and keeps nothing of it (no preferences,
    // records or recordings).
    bool replaying = false;
    MenuHighlight menuHighlight;
};

// Program-wide values.
// Set whenever the game moves the cursor itself: the next non-zero motion is dropped.
extern int32_t skipNextMotion;

void initGameContext(GameContext& context);
// The fixed labels of the panels as a new window has them (part of initGameContext).
void makePanelLabels(GameContext& context);
// Lets the panels' labels go, the radar range's included: their display lists belong to
// the GL context current at the time.
void releasePanelLabels(GameContext& context);
void frameStep(GameContext& context);

// The maker's and the community's web pages of the credits panel.
extern const char kMakerAddress[];
extern const char kCommunityAddress[];
