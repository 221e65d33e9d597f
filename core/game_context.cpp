#include "core/game_context.h"

#include <cstdio>

#include "core/controls.h"
#include "core/flight_recorder.h"
#include "core/game_flow.h"
#include "core/platform.h"
#include "core/time_trial.h"
#include "core/settings.h"
#include "level/level_set.h"
#include "objects/your_ship.h"
#include "persist/high_score_table.h"
#include "persist/preferences.h"
#include "render/frame.h"
#include "render/menus.h"
#include "render/multisample.h"
#include "render/text_box.h"
#include "world/world.h"

int32_t skipNextMotion = 1;

const char kMakerAddress[] = "http://quellen.example.com";
const char kCommunityAddress[] = "http://forum.example.org/";

namespace {

constexpr double kNoticeLifetime = 1000.0;
constexpr double kSkipAfterSeconds = 10.0;
constexpr double kPlayStep = 1.0 / 128.0;
constexpr double kScreenStep = 1.0 / 30.0;
// The backlogs' unit, 1/6000000 s: a microsecond is 6 of them, a play step 46875 and a
// screen step 200000.
constexpr uint64_t kBacklogUnitsPerMicrosecond = 6;
constexpr uint64_t kPlayStepUnits = 46875;
constexpr uint64_t kScreenStepUnits = 200000;

// The maker's address in capitals on line 1 and the community's on line 3 of a 20-cell box.
const char kCreditsText[] = "QUELLEN.EXAMPLE.COM                      forum.example.org";

std::unique_ptr<TextBox> panelLabel(const char* text, int perLine, Vec3 topLeft, Vec3 bottomRight, int screenSpace) {
    return std::make_unique<TextBox>(text, perLine, topLeft, bottomRight, kLabelLifetimeSeconds, screenSpace, 0);
}

}  // namespace

GameContext::GameContext() = default;
GameContext::~GameContext() = default;

void makePanelLabels(GameContext& c) {
    c.gaugeLabelBox = panelLabel("  shots  mines  speed  ", 23, Vec3(-0.9f, 0.9f, 1), Vec3(0.9f, -1, 1), 1);
    c.radarSideLabel = panelLabel("RADAR (SIDE)", 20, Vec3(-0.9f, 0.9f, 1), Vec3(0.9f, -1, 1), 1);
    c.radarTopLabel = panelLabel("RADAR (TOP)", 20, Vec3(-0.9f, 0.9f, 1), Vec3(0.9f, -1, 1), 1);
    c.radarRearLabel = panelLabel("RADAR (REAR)", 20, Vec3(-0.9f, 0.9f, 1), Vec3(0.9f, -1, 1), 1);
    c.levelBox = panelLabel("LEVEL 1", 10, Vec3(-0.9f, 0.93f, 1), Vec3(0.9f, -1.5f, 1), 1);
    c.livesBox = panelLabel("3 LIVES", 10, Vec3(-0.9f, 0.43f, 1), Vec3(0.9f, -1.5f, 1), 1);
    c.scoreBox = panelLabel("0000000", 10, Vec3(-0.9f, -0.07f, 1), Vec3(0.9f, -1.5f, 1), 1);
    c.timeBox = panelLabel("0:00", 10, Vec3(-0.9f, -0.57f, 1), Vec3(0.9f, -1.5f, 1), 1);
    c.creditsBox = panelLabel(kCreditsText, 20, Vec3(-0.9f, 0.77f, 1), Vec3(0.9f, -1.5f, 1), 0);
}

void releasePanelLabels(GameContext& c) {
    for (auto* box : {&c.gaugeLabelBox, &c.radarSideLabel, &c.radarTopLabel, &c.radarRearLabel, &c.levelBox,
                      &c.livesBox, &c.scoreBox, &c.timeBox, &c.creditsBox, &c.radarRangeBox}) {
        box->reset();
    }
}

void initGameContext(GameContext& c) {
    c.fieldOfView = 20.0;
    c.viewWidth = c.viewHeight = 0;
    c.viewX = c.viewY = 0.0f;
    c.running = 1;
    c.infoShown = 1;
    c.state = Menu;
    c.level = 0;
    c.score = 0;
    c.lives = 3;
    c.pauseBox = nullptr;
    c.frameTimer = false;
    c.multisampleMode = 0;
    c.world = std::make_unique<World>();
    c.ship = nullptr;

    makePanelLabels(c);

    c.entryGridBox = nullptr;
    c.radarRange = 128;
    c.radarRangeBox.reset();
    c.entryLength = 0;
    c.entryNameBox = nullptr;
    c.highScores = std::make_unique<HighScoreTable>();
    c.levelSet = std::make_unique<LevelSet>();
    c.recorder = std::make_unique<FlightRecorder>();
    c.timeTrial = makeTimeTrial();
    showMainMenu(c);
}

namespace {

// The classic tick of 1/30 s: play in steps of 1/128 s and one step of what is left, the
// other screens in one step of the tick's whole time.
bool advanceWorld(GameContext& c, double elapsed) {
    if (c.state == Playing) {
        // Play moves in steps of at most 1/128 s, so contacts and the flight model see
        // small steps however late the tick.
        double t = kPlayStep;
        while (t < elapsed) {
            c.world->update(kPlayStep);
            followTimeTrial(c, kPlayStep);
            t += kPlayStep;
        }
        c.world->update(kPlayStep - t + elapsed);
        followTimeTrial(c, kPlayStep - t + elapsed);
        return true;
    }
    if (c.state == Paused) return false;
    c.world->update(elapsed);
    return true;
}

void checkShipLost(GameContext& c) {
    if (c.ship == nullptr || c.state != Playing || c.ship->isInPlay() != 0) return;
    if (c.recorder != nullptr) c.recorder->end(FlightOutcome::Lost, c.ship->levelTime(), 0);
    c.world->add(new TextBox("CLICK TO CONTINUE", 17, Vec3(-0.5f, -0.5f, 1), Vec3(0.5f, -1, 1), kNoticeLifetime, 1, 0));
    --c.lives;
    if (c.lives < 0) {
        c.state = ShowingScreen;
        platform().showCursor();
    } else {
        c.state = AwaitingClick;
    }
}

void checkLevelFinished(GameContext& c) {
    if (c.ship == nullptr || c.state != Playing || c.ship->isInPlay() != 1 || c.ship->hasFinished() != 1) return;
    const int32_t scoreBefore = c.score;
    ++c.level;
    // A replay leaves the player's level reached as it was.
    if (!c.replaying) writePreferences(&c);
    c.score += c.level * 1000 + c.ship->bonus();
    c.ship->addBonus(-c.ship->bonus());
    const int seconds = c.ship->levelSeconds();
    if (seconds < c.level * 10 + 30) c.score += (c.level * 10 - seconds) * 100 + 3000;
    if (c.recorder != nullptr) c.recorder->end(FlightOutcome::Finished, c.ship->levelTime(), c.score - scoreBefore);
    if (c.level < c.levelSet->countLevels()) {
        showLevelPage(c);
    } else {
        c.world->add(new TextBox("YOU PASSED ALL THE LEVELS!    CLICK TO CONTINUE     ", 26, Vec3(-0.5f, 0.25f, 1),
                                 Vec3(0.5f, -0.25f, 1), kNoticeLifetime, 1, 0));
        c.state = ShowingScreen;
        platform().showCursor();
    }
}

// A tick at the display's rate: the World moves in whole steps of 1/128 s in play and of
// 1/30 s elsewhere, whatever the rate, so everything moves at one pace at every rate
// (debris, for one, turns by a step's angle, and text scrolls by a step's height). The
// time of a part step waits in a backlog for the next tick; a pause adds nothing to it.
// A lost ship or a finished level is seen at the step where it comes true, and the rest
// of the tick's time goes on in the screen that follows: the whole course of a game lies
// on one time line that no frame rate can shift.
bool advanceWorldInWholeSteps(GameContext& c, uint64_t micros) {
    if (c.state == Paused) return false;
    uint64_t units = micros * kBacklogUnitsPerMicrosecond;
    bool stepped = false;
    if (c.state == Playing) {
        c.playBacklog += units;
        units = 0;
        while (c.state == Playing && c.playBacklog >= kPlayStepUnits) {
            c.world->update(kPlayStep);
            followTimeTrial(c, kPlayStep);
            c.playBacklog -= kPlayStepUnits;
            stepped = true;
            checkShipLost(c);
            checkLevelFinished(c);
        }
        if (c.state == Playing) return stepped;
        units = c.playBacklog;
        c.playBacklog = 0;
    }
    c.screenBacklog += units;
    while (c.screenBacklog >= kScreenStepUnits) {
        c.world->update(kScreenStep);
        c.screenBacklog -= kScreenStepUnits;
        stepped = true;
    }
    return stepped;
}

void stepGame(GameContext& c, uint64_t now) {
    const double elapsed = secondsBetween(c.lastTick, now);
    const uint64_t micros = now - c.lastTick;
    c.lastTick = now;
    if (elapsed > kSkipAfterSeconds) {
        printf("Elapsed time %1.6f (skipping)\n", elapsed);
        return;
    }
    // The turn asked for since the last tick shows in this tick's frame.
    applyPendingTurn(c);
    const bool classic = settings.classicTiming != 0;
    const bool stepped = classic ? advanceWorld(c, elapsed) : advanceWorldInWholeSteps(c, micros);
    // At most one of these fires in a tick: both need Playing, and a loss leaves it.
    checkShipLost(c);
    checkLevelFinished(c);
    // A frame that would show nothing new is not drawn: between levels the World moves
    // 30 times a second whatever the display's rate. In flight every frame is drawn, as a
    // turn of the mouse shows in the next one.
    if (c.state == Paused) return;
    if (classic || stepped || c.state == Playing) drawFrame(c, true);
}

// The tick's place in the recording of the flight: its clock reading and the keys the
// ship will poll, then, once it is over, the check of where it left the game.
void beginRecordedTick(GameContext& c, uint64_t now) {
    FlightRecorder* r = c.recorder.get();
    if (r == nullptr || !r->isRecording()) return;
    // A change of timing is seen here, wherever it was made.
    const uint8_t timing = settings.classicTiming != 0 ? 1 : 0;
    if (timing != r->timing()) recordEvent(c, RecordedEventKind::Timing, timing);
    r->beginTick(now, polledFlightKeys());
}

}  // namespace

void frameStep(GameContext& c) {
    const uint64_t now = platform().nowMicroseconds();
    beginRecordedTick(c, now);
    stepGame(c, now);
    if (c.recorder != nullptr && c.recorder->isRecording()) c.recorder->endTick(flightCheck(c));
    settleFlight(c);
}
