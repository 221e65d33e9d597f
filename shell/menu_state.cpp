/*
 * Copies a menu bar description into mutable state that the game changes and the menu bar draws
 * from. Every item starts enabled and unchecked. Items can be reached by menu number and 1-based
 * place, separators included. Setters by command change every matching item in every menu, and
 * setters by place ignore numbers that do not exist.
 */
#include "shell/menu_state.h"

MenuBarState::MenuBarState(const MenuBarDescription& description) {
    for (const auto& m : description.menus) {
        MenuState menu;
        menu.number = m.number;
        menu.title = m.title;
        for (const auto& i : m.items) {
            MenuItemState item;
            item.title = i.title;
            item.command = i.command;
            item.separator = i.separator;
            menu.items.push_back(item);
        }
        menus_.push_back(menu);
    }
}

const MenuState* MenuBarState::find(int menu) const {
    for (const auto& m : menus_) {
        if (m.number == menu) return &m;
    }
    return nullptr;
}

const MenuItemState* MenuBarState::item(int menu, int item) const {
    const MenuState* m = find(menu);
    // Item 0, a negative item, or one past the end gives null. Separators take places like any
    // other item.
    if (m == nullptr || item < 1 || size_t(item) > m->items.size()) return nullptr;
    return &m->items[size_t(item - 1)];
}

MenuItemState* MenuBarState::itemAt(int menu, int item) { return const_cast<MenuItemState*>(this->item(menu, item)); }

void MenuBarState::setCommandEnabled(uint32_t command, bool enabled) {
    for (auto& m : menus_) {
        for (auto& i : m.items) {
            // Separators are skipped, so a command of 0 never changes them.
            if (!i.separator && i.command == command) i.enabled = enabled;
        }
    }
}

void MenuBarState::setCommandChecked(uint32_t command, bool checked) {
    for (auto& m : menus_) {
        for (auto& i : m.items) {
            if (!i.separator && i.command == command) i.checked = checked;
        }
    }
}

void MenuBarState::setItemEnabled(int menu, int item, bool enabled) {
    if (MenuItemState* i = itemAt(menu, item)) i->enabled = enabled;
}

void MenuBarState::setItemChecked(int menu, int item, bool checked) {
    if (MenuItemState* i = itemAt(menu, item)) i->checked = checked;
}
