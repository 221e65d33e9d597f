// The screens between levels: the main menu over two turning starfields, its clicks
// (the five bands and the two web links of the credits panel), the end of a screen that
// leads to the high-score name entry, and the letter grid of that entry.
#include "render/menus.h"

#include "core/game_flow.h"
#include "core/platform.h"
#include "level/level_set.h"
#include "objects/stars.h"
#include "persist/high_score_table.h"
#include "render/layout.h"
#include "render/text_box.h"
#include "world/random_numbers.h"
#include "world/world.h"

const char entryLetters[30] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!_.";

namespace {


// The five items, top to bottom, each written near the middle of its fifth of the view.
const char* const kMenuItems[] = {
    "   NEW GAME",
    "  ABOUT GAME",
    "   CONTROLS",
    " HIGH  SCORES",
    "     QUIT",
};
constexpr int kMenuItemCount = 5;
constexpr int kMenuCharsPerLine = 13;
constexpr int kMenuStars = 8000;
constexpr int kMenuInnerStars = 2000;
constexpr double kMenuSpin = 1.0;
constexpr double kMenuInnerSpin = 0.9;


constexpr int kTableStars = 4000;
constexpr double kTableSpin = 1.0;

// The letter grid: 24 cells to a line, each letter in the middle of a group of three.
const char kEntryGridText[] =
    " YOU GOT A HIGH SCORE                            A  B  C  D  E  F  G  H  I  J  K  L  M  N  O  P  Q  R  S  T  "
    "U  V  W  X  Y  Z  !  _  .                         RUB   OK ";
constexpr int kEntryCharsPerLine = 24;
constexpr char kEntryUnderline[] = "___";

// The grid's places in the view's normalised coordinates: eight columns of 0.225 and
// five rows of 0.15 below the heading.
constexpr double kGridLeft = -0.9;
constexpr double kGridRight = 0.9;
constexpr double kGridBottom = -0.525;
constexpr double kGridTop = 0.225;
constexpr double kPlaceWidth = 0.225;
constexpr double kPlaceHeight = 0.15;
constexpr int kGridColumns = 8;
constexpr int kGridRows = 5;
constexpr int kLetterCount = 29;
constexpr int kRubPlace = 37;
constexpr int kOkPlace = 39;
constexpr int kMaxNameLetters = 3;

TextBox* screenBox(const char* text, int perLine, Vec3 topLeft, Vec3 bottomRight) {
    return new TextBox(text, perLine, topLeft, bottomRight, kLabelLifetimeSeconds, 1, 0);
}

void showHighScoreTable(GameContext& c, bool spinning) {
    c.ship = nullptr;
    c.pauseBox = nullptr;
    c.world->clear();
    Stars* stars = new Stars(kTableStars);
    if (spinning) stars->spin(kTableSpin);
    c.world->add(stars);
    c.entryGridBox = nullptr;
    c.world->add(c.highScores->makeTableBox());
    // The labels of a name entry went with the World's clear.
    c.entryNameBox = nullptr;
    c.score = 0;
    c.state = ShowingScreen;
}

void replaceNameLabel(GameContext& c) {
    if (c.entryNameBox != nullptr) c.entryNameBox->hit();
    c.entryNameBox = screenBox(c.entryName, kEntryCharsPerLine, Vec3(-0.1125f, -0.655f, 1), Vec3(0.9f, -1, 1));
    c.world->add(c.entryNameBox);
}

}  // namespace

void showMainMenu(GameContext& c) {
    Platform& p = platform();
    if (p.hasMenu(kGameMenu)) {
        p.setCommandEnabled(kCommandEndGame, false);
        p.setCommandEnabled(kCommandNewGame, true);
        // A stored level past the last file has nothing to continue at.
        p.setCommandEnabled(kCommandContinue, c.level != 0 && canContinue(c));
    }

    // Both starfields turn the same way, the smaller one a little slower. The way is the
    // game's own random number, like the stars: the menu is built the same from the same
    // seed, and no other thread's draws can change it.
    const double sign = (gameRandom().next() & 1) != 0 ? -1.0 : 1.0;
    Stars* outer = new Stars(kMenuStars);
    outer->spin(sign * kMenuSpin);
    c.world->add(outer);
    Stars* inner = new Stars(kMenuInnerStars);
    inner->spin(sign * kMenuInnerSpin);
    c.world->add(inner);

    for (int i = 0; i < kMenuItemCount; ++i) {
        const float top = float(1.0 - 0.4 * (i + 1) + 0.2 + 1.0 / 13.0);
        c.world->add(screenBox(kMenuItems[i], kMenuCharsPerLine, Vec3(-0.5f, top, 1), Vec3(0.5f, -1, 1)));
    }
}

void handleMenuClick(GameContext& c, float x, float y, ContentRect b) {
    // The credits panel is the foot of the column right of the main view, the maker's
    // link in its upper half and the community's in its lower half.
    const FrameLayout l = frameLayout(b.right - b.left, b.bottom - b.top);
    const float creditsHalf = float(l.creditsHeight) / 2.0f;
    if (x > b.right - l.panelSize && y > b.bottom - creditsHalf) {
        platform().openUrl(kCommunityAddress);
    } else if (x > b.right - l.panelSize && y > b.bottom - 2.0f * creditsHalf) {
        platform().openUrl(kMakerAddress);
    }

    if (!(x < b.left + l.mainWidth)) return;
    const int height = b.bottom - b.top;
    auto band = [&](int k) { return float(b.top + (k * height) / kMenuItemCount); };
    if (y < band(1)) {
        newGame(c, b);
    } else if (y < band(2)) {
        c.levelSet->showTextPage(kAboutPage, *c.world);
        c.state = ShowingScreen;
    } else if (y < band(3)) {
        c.levelSet->showTextPage(kControlsPage, *c.world);
        c.state = ShowingScreen;
    } else if (y < band(4)) {
        showHighScoreTable(c, true);
    } else {
        platform().quit();
    }
}

void beginNameEntry(GameContext& c) {
    c.world->clear();
    c.pauseBox = nullptr;
    c.ship = nullptr;
    // Whatever labels an earlier entry left went with the clear.
    c.entryGridBox = nullptr;
    c.entryNameBox = nullptr;

    // The score is never negative in play; a negative one must not pass as a huge
    // unsigned score.
    if (c.score > 0 && c.highScores->qualifies(uint32_t(c.score))) {
        c.entryName[0] = 0;
        c.entryLength = 0;
        c.state = EnteringName;
        c.entryGridBox = screenBox(kEntryGridText, kEntryCharsPerLine, Vec3(-0.9f, 0.525f, 1), Vec3(0.9f, -0.525f, 1));
        c.world->add(c.entryGridBox);
        c.world->add(screenBox(kEntryUnderline, kEntryCharsPerLine, Vec3(-0.1125f, -0.675f, 1), Vec3(0.9f, -0.525f, 1)));
        c.entryLength = 0;
    } else {
        c.state = Menu;
        showMainMenu(c);
    }
}

void handleNameEntryClick(GameContext& c, float x, float y, ContentRect b) {
    // The grid is drawn in the main view's own -1..1 coordinates.
    const FrameLayout l = frameLayout(b.right - b.left, b.bottom - b.top);
    const double u = double(x - float(b.left)) / (double(l.mainWidth) / 2.0) - 1.0;
    const double v = 1.0 - double(y - float(b.top)) / (double(l.height) / 2.0);
    if (!(u > kGridLeft && u < kGridRight && v > kGridBottom && v < kGridTop)) return;

    int row = int(kGridRows - (v - kGridBottom) / kPlaceHeight);
    int column = int((u - kGridLeft) / kPlaceWidth);
    // Rounding right at the grid's edges must not step into a neighbouring place.
    if (row > kGridRows - 1) row = kGridRows - 1;
    if (column > kGridColumns - 1) column = kGridColumns - 1;
    const int index = row * kGridColumns + column;

    bool changed = false;
    if (index < kLetterCount) {
        if (c.entryLength < kMaxNameLetters) {
            c.entryName[c.entryLength] = entryLetters[index];
            ++c.entryLength;
            c.entryName[c.entryLength] = 0;
            changed = true;
        }
    } else if (index == kRubPlace) {
        if (c.entryLength > 0) {
            --c.entryLength;
            c.entryName[c.entryLength] = 0;
            changed = true;
        }
    } else if (index == kOkPlace) {
        c.highScores->insert(c.entryName, uint32_t(c.score));
        showHighScoreTable(c, false);
        return;
    }
    if (changed) replaceNameLabel(c);
}
