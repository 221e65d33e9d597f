// The game's menu bar and windows as a small text file, resources/main.ui: the menus
// with their items and commands, the game window's size and title, and the lines of
// the controls window. Loaded once at start-up; a faulty file stops the game before any
// window opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Items are numbered from 1 within their menu, separators included, because the game
// checks and enables items by their place.
struct MenuItemDescription {
    std::string title;
    uint32_t command = 0;  // four-character code; 0 for a separator
    bool separator = false;
    int line = 0;
};

struct MenuDescription {
    int number = 0;
    std::string title;
    std::vector<MenuItemDescription> items;
    int line = 0;
};

struct MenuBarDescription {
    std::string name;
    std::vector<MenuDescription> menus;
    int line = 0;

    const MenuDescription* menu(int number) const;
};

struct WindowDescription {
    std::string name;
    int width = 0;
    int height = 0;
    std::string title;
    std::vector<std::string> text;
    int line = 0;
};

struct InterfaceDescription {
    std::vector<MenuBarDescription> menuBars;
    std::vector<WindowDescription> windows;

    const MenuBarDescription* menuBar(const std::string& name) const;
    const WindowDescription* window(const std::string& name) const;
};

// What is wrong and where; line 0 stands for the file as a whole.
struct DescriptionError {
    int line = 0;
    std::string message;
};

// Each returns true when the description is sound, else fills error.
bool parseInterfaceDescription(const std::string& text, InterfaceDescription& description, DescriptionError& error);
bool loadInterfaceDescription(const std::string& path, InterfaceDescription& description, DescriptionError& error);
// The menu bar "MainMenu" with the game and settings menus laid out as the game
// addresses them, the game window "MainWindow" and the controls window "Keys".
bool checkGameInterface(const InterfaceDescription& description, DescriptionError& error);

// "path:line: message", or "path: message" for the file as a whole.
std::string describeError(const std::string& path, const DescriptionError& error);

// The code as four characters, for messages.
std::string commandText(uint32_t command);
