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
constexpr int kMenuCharsPerLine = 13;
// The items' text boxes stand between -0.5 and 0.5 across the main view.
constexpr double kMenuItemLeft = -0.5;
constexpr double kMenuItemRight = 0.5;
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

    for (int i = 0; i < kMenuBands; ++i) {
        const float top = float(menuItemBox(i).top);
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
    auto band = [&](int k) { return float(b.top + (k * height) / kMenuBands); };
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
        // The keys and pads start every entry at A.
        c.menuHighlight.place = 0;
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

    int row = int(kEntryRows - (v - kGridBottom) / kPlaceHeight);
    int column = int((u - kGridLeft) / kPlaceWidth);
    // Rounding right at the grid's edges must not step into a neighbouring place.
    if (row > kEntryRows - 1) row = kEntryRows - 1;
    if (column > kEntryColumns - 1) column = kEntryColumns - 1;
    const int index = row * kEntryColumns + column;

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

namespace {

// A point of the main view's -1..1 coordinates as a point of the game area.
AreaPoint areaPoint(double u, double v, ContentRect b) {
    const FrameLayout l = frameLayout(b.right - b.left, b.bottom - b.top);
    return AreaPoint{float(double(b.left) + (u + 1.0) * double(l.mainWidth) / 2.0),
                     float(double(b.top) + (1.0 - v) * double(l.height) / 2.0)};
}

}  // namespace

ViewBox menuItemBox(int band) {
    // Each item's line is written near the middle of its fifth of the view: its top a
    // cell above the middle, one line (two cells) high.
    // (Worked out in this order, the places of the items' text stay exactly as they were.)
    const double cell = (kMenuItemRight - kMenuItemLeft) / kMenuCharsPerLine;
    const double middle = 1.0 - 0.4 * (band + 1) + 0.2;
    return ViewBox{kMenuItemLeft, middle - cell, kMenuItemRight, middle + cell};
}

AreaPoint menuBandMiddle(int band, ContentRect b) {
    const ViewBox box = menuItemBox(band);
    return areaPoint((box.left + box.right) / 2.0, (box.bottom + box.top) / 2.0, b);
}

ViewBox entryPlaceBox(int place) {
    const int row = place / kEntryColumns;
    const int column = place % kEntryColumns;
    const double left = kGridLeft + column * kPlaceWidth;
    const double top = kGridTop - row * kPlaceHeight;
    return ViewBox{left, top - kPlaceHeight, left + kPlaceWidth, top};
}

AreaPoint entryPlaceMiddle(int place, ContentRect b) {
    const ViewBox box = entryPlaceBox(place);
    return areaPoint((box.left + box.right) / 2.0, (box.bottom + box.top) / 2.0, b);
}

bool isEntryChoice(int place) {
    return (place >= 0 && place < kLetterCount) || place == kRubPlace || place == kOkPlace;
}
