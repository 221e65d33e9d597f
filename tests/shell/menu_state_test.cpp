/*
 * Tests MenuBarState, the changeable enabled and checked state built from a parsed menu bar.
 * makeBar builds one whose 'KEYS' command appears in both menus. Items are addressed by menu
 * number and a 1-based place in which separators count. A place that does not exist gives nullptr
 * from item(), and the setters ignore it.
 */
#include "shell/menu_state.h"

#include <gtest/gtest.h>

#include "core/platform.h"

namespace {

MenuBarState makeBar() {
    InterfaceDescription d;
    DescriptionError e;
    const bool ok = parseInterfaceDescription(
        "menubar MainMenu\n"
        "menu 500 \"Game\"\n"
        "item \"New\" 'neww'\n"
        "item \"Close\" 'clsw'\n"
        "separator\n"
        "item \"Controls\" 'KEYS'\n"
        "menu 501 \"Settings\"\n"
        "item \"Music\" 'musi'\n"
        "item \"Controls\" 'KEYS'\n",
        d, e);
    EXPECT_TRUE(ok) << e.message;
    return MenuBarState(*d.menuBar("MainMenu"));
}

TEST(MenuBarState, ItemsStartEnabledAndUnchecked) {
    const MenuBarState bar = makeBar();
    EXPECT_TRUE(bar.hasMenu(500));
    EXPECT_TRUE(bar.hasMenu(501));
    EXPECT_FALSE(bar.hasMenu(502));
    ASSERT_NE(bar.item(500, 1), nullptr);
    EXPECT_TRUE(bar.item(500, 1)->enabled);
    EXPECT_FALSE(bar.item(500, 1)->checked);
    // Place 3 of the Game menu is the separator, so Controls sits at place 4.
    EXPECT_TRUE(bar.item(500, 3)->separator);
    // Places run from 1 to the item count: 0 and 5 are outside the Game menu's four.
    EXPECT_EQ(bar.item(500, 0), nullptr);
    EXPECT_EQ(bar.item(500, 5), nullptr);
}

TEST(MenuBarState, ACommandSwitchesEveryItemThatSendsIt) {
    MenuBarState bar = makeBar();
    // Switching by command reaches both menus, because Controls is at 500/4 and at 501/2.
    bar.setCommandEnabled(kCommandKeys, false);
    EXPECT_FALSE(bar.item(500, 4)->enabled);
    EXPECT_FALSE(bar.item(501, 2)->enabled);
    EXPECT_TRUE(bar.item(500, 1)->enabled);
    bar.setCommandEnabled(kCommandKeys, true);
    EXPECT_TRUE(bar.item(501, 2)->enabled);
}

TEST(MenuBarState, ItemsAreSwitchedAndCheckedByPlace) {
    MenuBarState bar = makeBar();
    bar.setItemChecked(501, 1, true);
    bar.setItemEnabled(500, 2, false);
    // Places that do not exist change nothing.
    bar.setItemChecked(501, 9, true);
    // Menu 600 does not exist, so this call changes nothing.
    bar.setItemEnabled(600, 1, false);
    EXPECT_TRUE(bar.item(501, 1)->checked);
    EXPECT_FALSE(bar.item(501, 2)->checked);
    EXPECT_FALSE(bar.item(500, 2)->enabled);
    EXPECT_TRUE(bar.item(500, 1)->enabled);
}

}  // namespace
