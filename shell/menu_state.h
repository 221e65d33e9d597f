// The live state of the menu bar: which items can be chosen and which carry a check
// mark, as the game sets them. The menu bar is drawn from it every frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/interface_description.h"

struct MenuItemState {
    std::string title;
    uint32_t command = 0;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
};

struct MenuState {
    int number = 0;
    std::string title;
    std::vector<MenuItemState> items;
};

class MenuBarState {
public:
    MenuBarState() = default;
    explicit MenuBarState(const MenuBarDescription& description);

    bool hasMenu(int menu) const { return find(menu) != nullptr; }
    // Every item sending the command.
    void setCommandEnabled(uint32_t command, bool enabled);
    void setCommandChecked(uint32_t command, bool checked);
    // Items are numbered from 1; numbers that do not exist are ignored.
    void setItemEnabled(int menu, int item, bool enabled);
    void setItemChecked(int menu, int item, bool checked);

    const std::vector<MenuState>& menus() const { return menus_; }
    // Null when there is no such item.
    const MenuItemState* item(int menu, int item) const;

private:
    const MenuState* find(int menu) const;
    MenuItemState* itemAt(int menu, int item);

    std::vector<MenuState> menus_;
};
