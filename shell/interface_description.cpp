/*
 * Reads the interface text into an InterfaceDescription and checks it against what the game needs.
 * parseInterfaceDescription resets the description, splits the text into lines numbered from 1,
 * and hands each line to one Parser. The Parser tokenizes the line and dispatches on its first
 * word. It remembers the menu bar, menu and window opened last, so item, separator and text lines
 * attach to them, while menubar and window lines change which block is open. checkGameInterface
 * runs afterwards on a parsed description, and every failure fills a DescriptionError that
 * describeError turns into a message.
 */
#include "shell/interface_description.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/platform.h"

namespace {

constexpr int kLargestMenuNumber = 32767;
constexpr int kLargestWindowSide = 8192;

// What the game asks of the menus by place: the game menu's close, info and timer
// items, and the four settings in order.
struct RequiredItem {
    int menu;
    int item;
    uint32_t command;
};
// Item numbers count from 1 and include separators, so {kGameMenu, 4, kCommandInfo} asks that
// items[3] of the game menu carry kCommandInfo. Only the first entry that fails, in this order, is
// reported.
const RequiredItem kRequiredItems[] = {
    {kGameMenu, 2, kCommandCloseWindow}, {kGameMenu, 4, kCommandInfo},   {kGameMenu, 5, kCommandTimer},
    {kSettingsMenu, 1, kCommandMusic},   {kSettingsMenu, 2, kCommandSound}, {kSettingsMenu, 3, kCommandDetail},
    {kSettingsMenu, 4, kCommandInvert},
};
// Commands the game menu must offer somewhere; the game switches them by command.
const uint32_t kGameMenuCommands[] = {kCommandNewGame, kCommandContinue, kCommandEndGame};

enum class TokenKind { Word, Text, Code };

struct Token {
    TokenKind kind;
    std::string value;
};

// Splits one line into bare words, "texts" (with \" and \\ inside) and 'four' codes.
// A # outside quotes starts a comment.
bool tokenize(const std::string& line, std::vector<Token>& tokens, std::string& problem) {
    // For example, item "Say \"hi\"" 'abcd' # note gives the Word item, the Text Say "hi" and the
    // Code abcd, and the comment adds nothing.
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string value;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    value += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    value += line[i++];
                }
            }
            if (!closed) {
                problem = "a text in double quotes is not closed";
                return false;
            }
            tokens.push_back({TokenKind::Text, value});
        } else if (c == '\'') {
            const size_t end = line.find('\'', i + 1);
            if (end == std::string::npos) {
                problem = "a command in single quotes is not closed";
                return false;
            }
            const std::string value = line.substr(i + 1, end - i - 1);
            if (value.size() != 4) {
                problem = "the command '" + value + "' is not four characters";
                return false;
            }
            for (unsigned char ch : value) {
                // Only 0x20 to 0x7e pass, so a tab or any byte of a multi-byte character is
                // refused.
                if (ch < 0x20 || ch > 0x7e) {
                    problem = "the command '" + value + "' holds a character that is not plain ASCII";
                    return false;
                }
            }
            tokens.push_back({TokenKind::Code, value});
            i = end + 1;
        } else {
            const size_t start = i;
            // A word also stops at a quote or #, so menu1"x" gives the Word menu1 and then the
            // Text x with no blank between them.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"' &&
                   line[i] != '\'' && line[i] != '#') {
                ++i;
            }
            tokens.push_back({TokenKind::Word, line.substr(start, i - start)});
        }
    }
    return true;
}

// tokens[0] is the keyword, and kinds describe the rest one by one with no extra token allowed.
// For example, item "t" 'abcd' has 3 tokens against 2 kinds plus 1.
bool matches(const std::vector<Token>& tokens, std::initializer_list<TokenKind> kinds) {
    if (tokens.size() != kinds.size() + 1) return false;
    size_t i = 1;
    for (TokenKind k : kinds) {
        if (tokens[i++].kind != k) return false;
    }
    return true;
}

bool parseNumber(const std::string& word, int low, int high, int& value) {
    // Only digits are accepted, with no sign. Six digits at most keep v below 1000000, so it
    // cannot overflow an int. Leading zeros pass, so 007 reads as 7. value is left untouched on
    // failure.
    if (word.empty() || word.size() > 6) return false;
    int v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    value = v;
    return true;
}

uint32_t codeOf(const std::string& four) {
    // The first character lands in the top byte, so 'abcd' becomes 0x61626364. commandText turns
    // it back.
    return (uint32_t(uint8_t(four[0])) << 24) | (uint32_t(uint8_t(four[1])) << 16) | (uint32_t(uint8_t(four[2])) << 8) |
           uint32_t(uint8_t(four[3]));
}

// One Parser lives for a whole parse: line is called once per line, in order, and the open bar,
// menu and window carry over from one line to the next.
class Parser {
public:
    Parser(InterfaceDescription& d, DescriptionError& e) : description(d), error(e) {}

    bool line(int number, const std::string& text) {
        lineNumber = number;
        std::vector<Token> tokens;
        std::string problem;
        if (!tokenize(text, tokens, problem)) return fail(problem);
        // A blank or comment-only line is accepted and changes nothing.
        if (tokens.empty()) return true;
        if (tokens[0].kind != TokenKind::Word) return fail("a line starts with a keyword");
        const std::string& keyword = tokens[0].value;
        if (keyword == "menubar") return menuBar(tokens);
        if (keyword == "menu") return menu(tokens);
        if (keyword == "item") return item(tokens);
        if (keyword == "separator") return separator(tokens);
        if (keyword == "window") return window(tokens);
        if (keyword == "text") return windowText(tokens);
        return fail("unknown keyword \"" + keyword + "\"");
    }

private:
    bool fail(const std::string& message) {
        error.line = lineNumber;
        error.message = message;
        return false;
    }

    bool menuBar(const std::vector<Token>& t) {
        if (!matches(t, {TokenKind::Word})) return fail("expected: menubar NAME");
        // Bar names are unique across the file, menu numbers within their bar, and window names
        // across the file.
        if (description.menuBar(t[1].value) != nullptr) return fail("a second menu bar \"" + t[1].value + "\"");
        description.menuBars.push_back({t[1].value, {}, lineNumber});
        currentBar = &description.menuBars.back();
        // A new bar has no menu yet, so items must wait for its first menu line. It also ends any
        // open window, so text lines after it are refused.
        currentMenu = nullptr;
        currentWindow = nullptr;
        return true;
    }

    bool menu(const std::vector<Token>& t) {
        int number = 0;
        if (!matches(t, {TokenKind::Word, TokenKind::Text}) || !parseNumber(t[1].value, 1, kLargestMenuNumber, number)) {
            return fail("expected: menu NUMBER \"title\" with a number from 1 to 32767");
        }
        if (currentBar == nullptr) return fail("a menu outside a menu bar");
        if (currentBar->menu(number) != nullptr) return fail("a second menu " + t[1].value);
        currentBar->menus.push_back({number, t[2].value, {}, lineNumber});
        currentMenu = &currentBar->menus.back();
        return true;
    }

    bool item(const std::vector<Token>& t) {
        if (!matches(t, {TokenKind::Text, TokenKind::Code})) return fail("expected: item \"title\" 'code'");
        if (currentMenu == nullptr) return fail("an item outside a menu");
        currentMenu->items.push_back({t[1].value, codeOf(t[2].value), false, lineNumber});
        return true;
    }

    bool separator(const std::vector<Token>& t) {
        if (t.size() != 1) return fail("expected: separator");
        if (currentMenu == nullptr) return fail("a separator outside a menu");
        // A separator has an empty title and command 0 but still takes a place, so it counts in
        // the item numbers that checkGameInterface uses.
        currentMenu->items.push_back({"", 0, true, lineNumber});
        return true;
    }

    bool window(const std::vector<Token>& t) {
        // Width and height are parsed straight into w. On any failure w is dropped and nothing is
        // added.
        WindowDescription w;
        if (!matches(t, {TokenKind::Word, TokenKind::Word, TokenKind::Word, TokenKind::Text}) ||
            !parseNumber(t[2].value, 1, kLargestWindowSide, w.width) ||
            !parseNumber(t[3].value, 1, kLargestWindowSide, w.height)) {
            return fail("expected: window NAME WIDTH HEIGHT \"title\" with sizes from 1 to 8192");
        }
        if (description.window(t[1].value) != nullptr) return fail("a second window \"" + t[1].value + "\"");
        w.name = t[1].value;
        w.title = t[4].value;
        w.line = lineNumber;
        description.windows.push_back(w);
        currentWindow = &description.windows.back();
        // A window ends the open bar and menu, so menu, item and separator lines after it are
        // refused until another menubar line.
        currentBar = nullptr;
        currentMenu = nullptr;
        return true;
    }

    bool windowText(const std::vector<Token>& t) {
        if (!matches(t, {TokenKind::Text})) return fail("expected: text \"line\"");
        if (currentWindow == nullptr) return fail("a text line outside a window");
        currentWindow->text.push_back(t[1].value);
        return true;
    }

    InterfaceDescription& description;
    DescriptionError& error;
    int lineNumber = 0;
    // Each points at the last element of its list; whatever grows a list points it at
    // the new element at once.
    MenuBarDescription* currentBar = nullptr;
    MenuDescription* currentMenu = nullptr;
    WindowDescription* currentWindow = nullptr;
};

}  // namespace

const MenuDescription* MenuBarDescription::menu(int number) const {
    for (const auto& m : menus) {
        if (m.number == number) return &m;
    }
    return nullptr;
}

const MenuBarDescription* InterfaceDescription::menuBar(const std::string& name) const {
    for (const auto& b : menuBars) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

const WindowDescription* InterfaceDescription::window(const std::string& name) const {
    for (const auto& w : windows) {
        if (w.name == name) return &w;
    }
    return nullptr;
}

bool parseInterfaceDescription(const std::string& text, InterfaceDescription& description, DescriptionError& error) {
    // The description is reset first, so nothing of an earlier one survives. On failure it keeps
    // what was parsed before the faulty line.
    description = InterfaceDescription{};
    Parser parser(description, error);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // getline splits on \n only. A \r left at a line's end is skipped by tokenize as a blank, and
    // a last line without a newline is still read.
    while (std::getline(in, line)) {
        ++number;
        // A NUL byte anywhere in a line stops the parse with that line's number, before the line
        // is tokenized.
        if (line.find('\0') != std::string::npos) {
            error.line = number;
            error.message = "a NUL character";
            return false;
        }
        if (!parser.line(number, line)) return false;
    }
    return true;
}

bool loadInterfaceDescription(const std::string& path, InterfaceDescription& description, DescriptionError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error.line = 0;
        error.message = "cannot be opened";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseInterfaceDescription(text.str(), description, error);
}

// Only the bar named MainMenu is looked at; other bars and extra menus, items and windows pass.
bool checkGameInterface(const InterfaceDescription& description, DescriptionError& error) {
    const MenuBarDescription* bar = description.menuBar("MainMenu");
    if (bar == nullptr) {
        error = {0, "no menu bar \"MainMenu\""};
        return false;
    }
    for (const RequiredItem& r : kRequiredItems) {
        const MenuDescription* menu = bar->menu(r.menu);
        if (menu == nullptr) {
            error = {bar->line, "the menu bar \"MainMenu\" has no menu " + std::to_string(r.menu)};
            return false;
        }
        // r.item counts from 1, so item 4 reads items[3], separators included. An item past the
        // end fails just like a wrong command.
        const size_t index = size_t(r.item - 1);
        if (index >= menu->items.size() || menu->items[index].command != r.command) {
            error = {menu->line, "item " + std::to_string(r.item) + " of menu " + std::to_string(r.menu) +
                                     " must be '" + commandText(r.command) + "'"};
            return false;
        }
    }
    // game is not null here: the loop above has already found kGameMenu, which kRequiredItems
    // names.
    const MenuDescription* game = bar->menu(kGameMenu);
    for (uint32_t command : kGameMenuCommands) {
        bool found = false;
        for (const auto& item : game->items) found = found || item.command == command;
        if (!found) {
            error = {game->line, "menu " + std::to_string(kGameMenu) + " has no item '" + commandText(command) + "'"};
            return false;
        }
    }
    for (const char* name : {"MainWindow", "Keys"}) {
        if (description.window(name) == nullptr) {
            error = {0, std::string("no window \"") + name + "\""};
            return false;
        }
    }
    return true;
}

std::string describeError(const std::string& path, const DescriptionError& error) {
    if (error.line == 0) return path + ": " + error.message;
    return path + ":" + std::to_string(error.line) + ": " + error.message;
}

std::string commandText(uint32_t command) {
    std::string text(4, ' ');
    // Shifts of 24, 16, 8 and 0 take the bytes from the top down, so 0x61626364 gives abcd, the
    // inverse of codeOf.
    for (int i = 0; i < 4; ++i) text[size_t(i)] = char((command >> (24 - 8 * i)) & 0xff);
    return text;
}
