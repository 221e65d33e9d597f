#include "shell/event_handlers.h"

#include <cctype>

#include "core/bindings.h"
#include "core/controls.h"
#include "core/game_flow.h"
#include "core/settings.h"
#include "objects/your_ship.h"
#include "persist/preferences.h"
#include "render/frame.h"
#include "render/hud.h"
#include "render/menu_navigation.h"
#include "render/menus.h"
#include "render/text_box.h"
#include "shell/gl_context.h"
#include "world/world.h"

namespace {

constexpr int kCloseWindowItem = 2;
constexpr int kInfoItem = 4;
constexpr int kTimerItem = 5;
constexpr int kMultisampleModes = 3;
constexpr int kNoticeCharsPerLine = 24;
constexpr char kNoticeHeading[] = "        GAME PAUSED     ";

// The four settings in the order of their items in the settings menu.
struct SettingCommand {
    uint32_t command;
    int32_t Settings::*value;
    int item;
};
const SettingCommand kSettingCommands[] = {
    {kCommandMusic, &Settings::music, 1},
    {kCommandSound, &Settings::sound, 2},
    {kCommandDetail, &Settings::highDetail, 3},
    {kCommandInvert, &Settings::invert, 4},
};

// The menu's check mark of a setting, as the setting stands.
void showSettingCheck(const SettingCommand& s) {
    platform().setMenuItemChecked(kSettingsMenu, s.item, settings.*s.value != 0);
}

void steerIfFlying(GameContext& c, float dx, float dy, ContentRect bounds) {
    if (c.state == Playing || c.state == AwaitingClick) steer(c, dx, dy, bounds);
}

void widenRadar(GameContext& c) {
    c.radarRange = widerRadarRange(c.radarRange);
    updateRadarRangeLabel(c);
}

void narrowRadar(GameContext& c) {
    c.radarRange = narrowerRadarRange(c.radarRange);
    updateRadarRangeLabel(c);
}

void useButton(GameContext& c, MouseButton button, bool control) {
    if (c.ship == nullptr) return;
    if (button == MouseButton::Secondary || control) {
        c.ship->dropMine();
    } else {
        c.ship->fire();
    }
}

}  // namespace

std::string pauseNotice(const std::string& keyName) {
    // A line of the notice, in the middle of its 24 cells (cut at its end when longer).
    auto centred = [](std::string line) {
        if (line.size() > size_t(kNoticeCharsPerLine)) line.resize(size_t(kNoticeCharsPerLine));
        const size_t before = (size_t(kNoticeCharsPerLine) - line.size()) / 2;
        return std::string(before, ' ') + line + std::string(size_t(kNoticeCharsPerLine) - before - line.size(), ' ');
    };
    std::string name;
    for (char ch : keyName.empty() ? std::string("the pause key") : keyName) name += char(std::toupper(uint8_t(ch)));
    const std::string whole = "PRESS " + name + " TO CONTINUE";
    std::string notice = kNoticeHeading;
    if (whole.size() <= size_t(kNoticeCharsPerLine)) {
        // The one line of old stands as it always did.
        notice += whole.size() == size_t(kNoticeCharsPerLine) ? whole : centred(whole);
    } else {
        notice += centred("PRESS " + name) + centred("TO CONTINUE");
    }
    // No trailing blanks: the box ends with its last word.
    while (!notice.empty() && notice.back() == ' ') notice.pop_back();
    return notice;
}

void pauseGame(GameContext& c) {
    c.state = Paused;
    const int32_t key = settings.keys.key(KeyAction::Pause);
    const std::string name = platform().keyName(key);
    c.pauseBox = new TextBox(pauseNotice(key == kKeyEscape ? std::string("Escape") : name).c_str(), kNoticeCharsPerLine,
                             Vec3(-0.5f, 23.0f / 24, 1), Vec3(0.5f, -1.0f / 24, 1), kLabelLifetimeSeconds, 1, 0);
    c.world->add(c.pauseBox);
    // A step of no time silences whatever is playing.
    c.world->update(0.0);
    drawFrame(c, true);
    platform().showCursor();
}

void resumeGame(GameContext& c, ContentRect b) {
    c.state = Playing;
    if (c.pauseBox != nullptr) {
        // A hit ends the box's lifetime; the World removes it at its next update.
        c.pauseBox->hit();
        c.pauseBox = nullptr;
    }
    platform().hideCursor();
    centreCursor(b);
}

void handleKey(GameContext& c, GameKey key, ContentRect bounds) {
    switch (key) {
        case GameKey::Escape:
            if (c.state == Playing) {
                pauseGame(c);
            } else if (c.state == Paused) {
                resumeGame(c, bounds);
            }
            break;
        case GameKey::Up:
            widenRadar(c);
            break;
        case GameKey::Down:
            narrowRadar(c);
            break;
        case GameKey::R:
            if (c.ship != nullptr) c.ship->nextRadarView();
            break;
        case GameKey::M:
            c.multisampleMode = (c.multisampleMode + 1) % kMultisampleModes;
            if (c.glContext != nullptr && platform().makeGlCurrent()) applyMultisampleMode(c.multisampleMode);
            platform().requestRedraw();
            break;
    }
}

void handleKeyPress(GameContext& c, int32_t key, ContentRect bounds) {
    // The screens between levels answer the arrows and Return before any binding.
    if (hasMenuHighlight(c)) {
        bool moved = false;
        if (key == kKeyUp) moved = moveMenuHighlight(c, MenuMove::Up);
        if (key == kKeyDown) moved = moveMenuHighlight(c, MenuMove::Down);
        if (key == kKeyLeft) moved = moveMenuHighlight(c, MenuMove::Left);
        if (key == kKeyRight) moved = moveMenuHighlight(c, MenuMove::Right);
        if (moved) {
            platform().requestRedraw();
            return;
        }
    }
    if ((key == kKeyReturn || key == kKeyPadEnter) && c.state != Playing && c.state != Paused) {
        choose(c, bounds);
        return;
    }
    const std::optional<KeyAction> action = actionOfKey(settings.keys, key);
    if (!action.has_value()) return;
    switch (*action) {
        case KeyAction::Pause: handleKey(c, GameKey::Escape, bounds); break;
        case KeyAction::RadarView: handleKey(c, GameKey::R, bounds); break;
        case KeyAction::RadarWider: handleKey(c, GameKey::Up, bounds); break;
        case KeyAction::RadarNarrower: handleKey(c, GameKey::Down, bounds); break;
        case KeyAction::Multisampling: handleKey(c, GameKey::M, bounds); break;
        // The ship polls these while it flies.
        case KeyAction::ThrustForward:
        case KeyAction::ThrustBackward:
        case KeyAction::RollLeft:
        case KeyAction::RollRight:
        case KeyAction::Brake: break;
    }
}

void choose(GameContext& c, ContentRect bounds) {
    if (c.state == Playing || c.state == Paused) return;
    if (hasMenuHighlight(c)) c.menuHighlight.shown = true;
    const AreaPoint p = choicePoint(c, bounds);
    handleMouseDown(c, MouseButton::Primary, false, p.x, p.y, 0, 0, bounds);
    platform().requestRedraw();
}

void handlePadInput(GameContext& c, PadInput input, ContentRect bounds) {
    if (hasMenuHighlight(c)) {
        bool moved = false;
        switch (input) {
            case PadInput::DpadUp:
            case PadInput::StickUp: moved = moveMenuHighlight(c, MenuMove::Up); break;
            case PadInput::DpadDown:
            case PadInput::StickDown: moved = moveMenuHighlight(c, MenuMove::Down); break;
            case PadInput::DpadLeft:
            case PadInput::StickLeft: moved = moveMenuHighlight(c, MenuMove::Left); break;
            case PadInput::DpadRight:
            case PadInput::StickRight: moved = moveMenuHighlight(c, MenuMove::Right); break;
            default: break;
        }
        if (moved) {
            platform().requestRedraw();
            return;
        }
    }
    // In flight the pad's buttons are the mouse's: a click at the middle of the view.
    const CursorPoint centre = areaCentre(bounds);
    switch (input) {
        case PadInput::A:
            if (c.state == Playing) {
                handleMouseDown(c, MouseButton::Primary, false, float(centre.x), float(centre.y), 0, 0, bounds);
            } else {
                choose(c, bounds);
            }
            break;
        case PadInput::B:
            if (c.state == Playing) {
                handleMouseDown(c, MouseButton::Secondary, false, float(centre.x), float(centre.y), 0, 0, bounds);
            }
            break;
        case PadInput::Start: handleKey(c, GameKey::Escape, bounds); break;
        case PadInput::Back: handleKey(c, GameKey::R, bounds); break;
        case PadInput::DpadUp: handleKey(c, GameKey::Up, bounds); break;
        case PadInput::DpadDown: handleKey(c, GameKey::Down, bounds); break;
        default: break;
    }
}

void handlePadUnplugged(GameContext& c) {
    if (c.state == Playing) pauseGame(c);
}

void handleWheel(GameContext& c, int delta) {
    if (delta < 0) {
        widenRadar(c);
    } else if (delta > 0) {
        narrowRadar(c);
    }
}

void handleMouseDown(GameContext& c, MouseButton button, bool control, float x, float y, float dx, float dy,
                     ContentRect bounds) {
    switch (c.state) {
        case Menu:
            handleMenuClick(c, x, y, bounds);
            break;
        case Playing:
            useButton(c, button, control);
            steerIfFlying(c, dx, dy, bounds);
            break;
        case ShowingScreen:
            beginNameEntry(c);
            break;
        case AwaitingClick:
            onContinueClick(c, bounds);
            steerIfFlying(c, dx, dy, bounds);
            break;
        case EnteringName:
            handleNameEntryClick(c, x, y, bounds);
            break;
        default:
            break;
    }
}

void handleMouseMotion(GameContext& c, float dx, float dy, ContentRect bounds) { steerIfFlying(c, dx, dy, bounds); }

ShellAction handleCommand(GameContext* c, uint32_t command, ContentRect bounds) {
    for (const SettingCommand& s : kSettingCommands) {
        if (command != s.command) continue;
        int32_t& value = settings.*s.value;
        value = 1 - value;
        showSettingCheck(s);
        writePreferences(c);
        return ShellAction::None;
    }
    if (command == kCommandResetSettings) {
        resetSettings(c);
        return ShellAction::None;
    }
    if (command == kCommandPreferences) return ShellAction::OpenPreferences;
    if (command == kCommandCloseWindow) return ShellAction::CloseWindow;
    if (command == kCommandKeys) return ShellAction::OpenKeys;
    if (command == kCommandHelp) return ShellAction::OpenManual;
    if (command == kCommandQuit) return ShellAction::Quit;
    // The rest act on the game window's record.
    if (c == nullptr) return ShellAction::None;
    if (command == kCommandInfo) {
        c->infoShown = uint8_t(1 - c->infoShown);
        platform().requestRedraw();
    } else if (command == kCommandNewGame) {
        newGame(*c, bounds);
    } else if (command == kCommandContinue) {
        continueGame(*c, bounds);
    } else if (command == kCommandEndGame) {
        const bool wasPaused = c->state == Paused;
        endGame(*c);
        // Ending a paused game takes the pause notice away with it; the game runs again
        // until the ship's loss ends it. A finished ship is not ended, and stays paused.
        if (wasPaused && c->state == Playing && c->pauseBox != nullptr) {
            c->pauseBox->hit();
            c->pauseBox = nullptr;
        }
    } else if (command == kCommandTimer) {
        c->running = uint8_t(1 - c->running);
        if (c->running != 0 && !c->frameTimer) installFrameTimer(*c);
        if (c->running == 0 && c->frameTimer) removeFrameTimer(*c);
    }
    return ShellAction::None;
}

void resetSettings(GameContext* c) {
    const Settings defaults;
    for (const SettingCommand& s : kSettingCommands) {
        settings.*s.value = defaults.*s.value;
        showSettingCheck(s);
    }
    settings.musicVolume = defaults.musicVolume;
    settings.effectsVolume = defaults.effectsVolume;
    settings.mouseSensitivity = defaults.mouseSensitivity;
    settings.stickDeadZone = defaults.stickDeadZone;
    settings.stickTurnRate = defaults.stickTurnRate;
    settings.keys = defaults.keys;
    writePreferences(c);
    writeControlPreferences();
}

void updateCommandStatus(const GameContext* c) {
    Platform& p = platform();
    p.setMenuItemEnabled(kGameMenu, kTimerItem, c != nullptr);
    p.setMenuItemChecked(kGameMenu, kTimerItem, c == nullptr || c->running != 0);
    p.setMenuItemEnabled(kGameMenu, kInfoItem, c != nullptr);
    p.setMenuItemChecked(kGameMenu, kInfoItem, c == nullptr || c->infoShown != 0);
    p.setMenuItemEnabled(kGameMenu, kCloseWindowItem, c != nullptr);
}

void installFrameTimer(GameContext& c) {
    // The first tick after the timer was stopped must not see the stopped time.
    c.lastTick = platform().nowMicroseconds();
    c.frameTimer = true;
}

void removeFrameTimer(GameContext& c) { c.frameTimer = false; }
