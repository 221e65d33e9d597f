/*
 * Tests the reader of the interface description text and the check of the game's required layout.
 * parseInterfaceDescription turns text into an InterfaceDescription of named menu bars, numbered
 * menus with items and separators, and named windows with text lines. It stops at the first fault,
 * putting that line and a message in a DescriptionError. loadInterfaceDescription does the same
 * from a file. checkGameInterface then tests a parsed description for the menus, items and windows
 * the game relies on. The cases use inline texts and the shipped resources/main.ui.
 */
#include "shell/interface_description.h"

#include <gtest/gtest.h>

#include "core/bindings.h"
#include "core/platform.h"
#include "shell/event_handlers.h"

namespace {

// Covers the reading rules in one text: '#' starts a comment only outside quotes, a backslash lets
// a quote stand inside a title, commands are four characters in single quotes where a space counts
// ('snd '), blank lines are skipped, and a text line may be empty.
const char kSmall[] =
    "# a comment\n"
    "menubar MainMenu\n"
    "menu 500 \"Game\"\n"
    "item \"New \\\"Game\\\"\" 'neww'   # trailing comment\n"
    "separator\n"
    "menu 501 \"Settings\"\n"
    "item \"Sound\" 'snd '\n"
    "\n"
    "window Keys 300 200 \"Controls\"\n"
    "text \"Escape: pause # not a comment\"\n"
    "text \"\"\n";

TEST(InterfaceDescription, ReadsMenusItemsAndWindowLines) {
    InterfaceDescription d;
    DescriptionError e;
    ASSERT_TRUE(parseInterfaceDescription(kSmall, d, e)) << e.line << ": " << e.message;
    const MenuBarDescription* bar = d.menuBar("MainMenu");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->line, 2);
    ASSERT_EQ(bar->menus.size(), 2u);
    const MenuDescription* game = bar->menu(500);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->title, "Game");
    ASSERT_EQ(game->items.size(), 2u);
    // The escaped quotes come back as plain quote characters, and the trailing comment adds
    // nothing to the item.
    EXPECT_EQ(game->items[0].title, "New \"Game\"");
    EXPECT_EQ(game->items[0].command, kCommandNewGame);
    EXPECT_TRUE(game->items[1].separator);
    EXPECT_EQ(bar->menu(501)->items[0].command, kCommandSound);
    const WindowDescription* keys = d.window("Keys");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->width, 300);
    EXPECT_EQ(keys->height, 200);
    EXPECT_EQ(keys->title, "Controls");
    // The '#' inside quotes stays in the text, and the empty quoted line still adds an entry.
    EXPECT_EQ(keys->text, (std::vector<std::string>{"Escape: pause # not a comment", ""}));
    // Asking for a window the text never declares gives nullptr rather than an error.
    EXPECT_EQ(d.window("MainWindow"), nullptr);
}

// A text the reader must refuse, and the 1-based line it must name for the fault.
struct MalformedCase {
    const char* text;
    int line;
};

const MalformedCase kMalformed[] = {
    {"menubar MainMenu\nmenu 500 \"Game\nitem \"A\" 'neww'\n", 2},   // text not closed
    {"menubar MainMenu\nmenu 500 \"Game\"\nitem \"A\" 'new'\n", 3},   // three-letter command
    {"menubar MainMenu\nmenu 500 \"Game\"\nitem \"A\" 'neww\n", 3},   // command not closed
    {"menubar MainMenu\nmenu 500 \"Game\"\nitem \"A\" neww\n", 3},    // command without quotes
    {"menubar MainMenu\nmenu 500 \"Game\"\nitem \"A\"\n", 3},         // command missing
    {"menubar MainMenu\nmenu 500 \"Game\"\nitem \"A\" 'neww' x\n", 3}, // extra word
    {"menubar MainMenu\nmenu five \"Game\"\n", 2},                    // menu number not a number
    {"menubar MainMenu\nmenu 0 \"Game\"\n", 2},                       // menu number out of range
    {"menu 500 \"Game\"\n", 1},                                       // menu before any menu bar
    {"item \"A\" 'neww'\n", 1},                                       // item before any menu
    {"menubar MainMenu\nseparator\n", 2},                             // separator outside a menu
    {"menubar MainMenu\nmenu 500 \"Game\"\nmenu 500 \"Again\"\n", 3}, // menu number twice
    {"menubar MainMenu\nmenubar MainMenu\n", 2},                      // menu bar twice
    {"menubar MainMenu\nmenu 500 \"A\"\nwindow W 10 10 \"W\"\nitem \"A\" 'neww'\n", 4},  // item after a window
    {"window W 10 10 \"W\"\nmenu 500 \"A\"\n", 2},                    // menu after a window
    {"text \"A\"\n", 1},                                              // text outside a window
    {"window W 10 \"W\"\n", 1},                                       // height missing
    {"window W 10 0 \"W\"\n", 1},                                     // zero height
    {"window W 10 99999 \"W\"\n", 1},                                 // too tall
    {"window W 10 10 \"W\"\nwindow W 20 20 \"X\"\n", 2},              // window name twice
    {"\n\n# fine so far\nmenus 500 \"Game\"\n", 4},                   // unknown keyword
    {"\"menubar\" MainMenu\n", 1},                                    // keyword in quotes
    {"separator now\n", 1},                                           // separator with words
    {"menubar\n", 1},                                                 // menu bar without a name
};

TEST(InterfaceDescription, NamesTheLineOfEachFault) {
    for (const auto& c : kMalformed) {
        // A fresh description and error for each case, so nothing carries over from the case
        // before.
        InterfaceDescription d;
        DescriptionError e;
        EXPECT_FALSE(parseInterfaceDescription(c.text, d, e)) << c.text;
        EXPECT_EQ(e.line, c.line) << c.text;
        EXPECT_FALSE(e.message.empty()) << c.text;
    }
}

TEST(InterfaceDescription, AMissingFileIsAnErrorOfTheWholeFile) {
    InterfaceDescription d;
    DescriptionError e;
    EXPECT_FALSE(loadInterfaceDescription("/nonexistent/main.ui", d, e));
    EXPECT_EQ(e.line, 0);
    EXPECT_EQ(describeError("/nonexistent/main.ui", e), "/nonexistent/main.ui: cannot be opened");
    EXPECT_EQ(describeError("main.ui", DescriptionError{7, "unknown keyword"}), "main.ui:7: unknown keyword");
}

TEST(InterfaceDescription, TheShippedFileHoldsEverythingTheGameNeeds) {
    InterfaceDescription d;
    DescriptionError e;
    ASSERT_TRUE(loadInterfaceDescription(ZARVIK_SOURCE_DIR "/resources/main.ui", d, e)) << e.line << ": " << e.message;
    // The shipped file must pass both reading and the game's own check before its values are
    // looked at.
    EXPECT_TRUE(checkGameInterface(d, e)) << e.line << ": " << e.message;
    const MenuDescription* game = d.menuBar("MainMenu")->menu(kGameMenu);
    // Place 1 of the game menu (the second item) must be the close-window command.
    EXPECT_EQ(game->items[1].command, kCommandCloseWindow);
    EXPECT_EQ(d.window("MainWindow")->width, 900);
    EXPECT_EQ(d.window("MainWindow")->height, 700);
    EXPECT_FALSE(d.window("Keys")->text.empty());
}

// The controls window names the key of every action where its lines say {Action}, and
// every mark in them is one the game fills in.
TEST(InterfaceDescription, TheShippedControlsWindowNamesEveryActionsBoundKey) {
    InterfaceDescription d;
    DescriptionError e;
    ASSERT_TRUE(loadInterfaceDescription(ZARVIK_SOURCE_DIR "/resources/main.ui", d, e)) << e.message;
    const std::vector<std::string>& lines = d.window("Keys")->text;
    for (const KeyActionDescription& a : kKeyActionDescriptions) {
        const std::string mark = std::string("{") + a.name + "}";
        bool named = false;
        // The OR keeps named true once any line holds the {Name} mark, so an action may be named
        // on any line.
        for (const std::string& line : lines) named = named || line.find(mark) != std::string::npos;
        EXPECT_TRUE(named) << a.name;
    }
    KeyBindings b;
    // Binding brake to key 5 lets the loop below find the line that its mark turns into "<5>:
    // brake".
    ASSERT_EQ(bindKey(b, KeyAction::Brake, 5).refusal, BindingRefusal::None);
    bool brakeShown = false;
    for (const std::string& line : lines) {
        // The lambda names a bound key as its number in angle brackets, so a filled-in mark
        // becomes, for example, "<5>".
        const std::string shown = withKeyNames(line, b, [](int32_t key) { return "<" + std::to_string(key) + ">"; });
        // A '{' left after filling in means a mark in the file that the game does not know.
        EXPECT_EQ(shown.find('{'), std::string::npos) << line;
        brakeShown = brakeShown || shown == "<5>: brake";
    }
    EXPECT_TRUE(brakeShown);
    // The settings menu opens the settings window after its other items.
    const MenuDescription* settingsMenu = d.menuBar("MainMenu")->menu(kSettingsMenu);
    EXPECT_EQ(settingsMenu->items.back().command, kCommandPreferences);
    EXPECT_NE(d.window("Preferences"), nullptr);
}

// A complete interface with one line replaced, and where the check must point.
struct LayoutCase {
    // The text in kComplete that is replaced; the first occurrence is used.
    const char* from;
    const char* to;
    // The line the check must blame. It is the line of the enclosing declaration, not the changed
    // line.
    int line;  // 0: the file as a whole
};

// A minimal interface that passes checkGameInterface. The trailing comments number its lines so
// the expected lines below can be traced.
const char kComplete[] =
    "menubar MainMenu\n"                 // 1
    "menu 500 \"Game\"\n"                // 2
    "item \"New\" 'neww'\n"              // 3
    "item \"Close\" 'clsw'\n"            // 4
    "separator\n"                        // 5
    "item \"Info\" 'info'\n"             // 6
    "item \"Run\" 'gogo'\n"              // 7
    "item \"Continue\" 'CONT'\n"         // 8
    "item \"End\" 'endg'\n"              // 9
    "menu 501 \"Settings\"\n"            // 10
    "item \"Music\" 'musi'\n"            // 11
    "item \"Sound\" 'snd '\n"            // 12
    "item \"Detail\" 'tail'\n"           // 13
    "item \"Invert\" 'invt'\n"           // 14
    "window MainWindow 900 700 \"Z\"\n"  // 15
    "window Keys 100 100 \"K\"\n";       // 16

const LayoutCase kLayouts[] = {
    {"menubar MainMenu", "menubar OtherMenu", 0},
    {"item \"Close\" 'clsw'", "item \"Close\" 'clos'", 2},
    {"separator\n", "", 2},  // info and gogo slide up to items 3 and 4
    {"item \"Sound\" 'snd '", "item \"Sound\" 'snd_'", 10},
    {"item \"Invert\" 'invt'\n", "", 10},
    {"menu 501 \"Settings\"", "menu 502 \"Settings\"", 1},
    {"item \"End\" 'endg'", "item \"End\" 'KEYS'", 2},
    {"window Keys", "window Help", 0},
    {"window MainWindow", "window GameWindow", 0},
};

TEST(InterfaceDescription, TheGameMenusMustHoldTheirItemsInPlace) {
    InterfaceDescription d;
    DescriptionError e;
    ASSERT_TRUE(parseInterfaceDescription(kComplete, d, e));
    ASSERT_TRUE(checkGameInterface(d, e)) << e.message;
    for (const auto& c : kLayouts) {
        std::string text = kComplete;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        // When 'from' ends in a newline and 'to' is empty, the whole line goes, as if it had never
        // been written.
        text.replace(at, std::string(c.from).size(), c.to);
        // The changed text must still read cleanly, so the refusal below comes from
        // checkGameInterface alone.
        ASSERT_TRUE(parseInterfaceDescription(text, d, e)) << c.to;
        EXPECT_FALSE(checkGameInterface(d, e)) << c.to;
        EXPECT_EQ(e.line, c.line) << c.to << ": " << e.message;
    }
}

}  // namespace
