// Reads arbitrary bytes as the interface description (main.ui). A faulty one must be
// named by a line of the file; a sound one must hold only what the reader promises, and
// when it has everything the game needs, its menu bar is laid out as start-up does and
// switched item by item as the game does.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/platform.h"
#include "shell/interface_description.h"
#include "shell/menu_state.h"

namespace {

// The fuzzer reports a broken promise as a crash.
void expect(bool promise) {
    if (!promise) std::abort();
}

int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    if (!text.empty() && text.back() != '\n') ++lines;
    return lines;
}

void checkSound(const InterfaceDescription& d) {
    for (const MenuBarDescription& bar : d.menuBars) {
        expect(!bar.name.empty() && d.menuBar(bar.name) == &bar);
        for (const MenuDescription& menu : bar.menus) {
            expect(menu.number >= 1 && menu.number <= 32767 && bar.menu(menu.number) == &menu);
            for (const MenuItemDescription& item : menu.items) {
                // Only a separator has no command: a written one is four plain characters.
                expect(item.separator == (item.command == 0));
                if (item.separator) continue;
                for (char c : commandText(item.command)) expect(c >= 0x20 && c <= 0x7e);
            }
        }
    }
    for (const WindowDescription& w : d.windows) {
        expect(d.window(w.name) == &w);
        expect(w.width >= 1 && w.width <= 8192 && w.height >= 1 && w.height <= 8192);
    }
}

// What the game does to its menus while it runs, item numbers beyond the ends included.
void switchItems(const MenuBarDescription& bar) {
    MenuBarState state(bar);
    for (const MenuState& menu : state.menus()) {
        const int items = int(menu.items.size());
        for (int item = 0; item <= items + 1; ++item) {
            state.setItemEnabled(menu.number, item, false);
            state.setItemChecked(menu.number, item, true);
            const MenuItemState* found = state.item(menu.number, item);
            expect((found != nullptr) == (item >= 1 && item <= items));
        }
    }
    for (uint32_t command : {kCommandNewGame, kCommandContinue, kCommandEndGame, kCommandKeys}) {
        state.setCommandEnabled(command, true);
    }
    expect(state.hasMenu(kGameMenu) && state.hasMenu(kSettingsMenu));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    InterfaceDescription description;
    DescriptionError error;
    if (!parseInterfaceDescription(text, description, error)) {
        expect(error.line >= 1 && error.line <= lineCount(text) && !error.message.empty());
        (void)describeError("main.ui", error);
        return 0;
    }
    checkSound(description);
    if (!checkGameInterface(description, error)) {
        expect(error.line >= 0 && error.line <= lineCount(text) && !error.message.empty());
        (void)describeError("main.ui", error);
        return 0;
    }
    switchItems(*description.menuBar("MainMenu"));
    return 0;
}
