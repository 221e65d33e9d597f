/*
 * Turns keys, pad input, mouse events and menu commands into actions on a game window's record.
 * Keys and pad input first try to move the highlight of the screens between levels; what is left
 * goes through the key bindings or a fixed pad mapping to handleKey, or becomes a click via
 * handleMouseDown, which dispatches on the game's state. Menu commands toggle the on/off settings
 * from one shared table, hand shell-level work back as a ShellAction, and act on the record only
 * when there is one. The global settings and the platform's menu check marks are kept in step, and
 * every settings change is written to the preferences.
 */
#include "shell/event_handlers.h"

#include <cctype>

#include "core/bindings.h"
#include "core/controls.h"
#include "core/flight_recorder.h"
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

// Item places in kGameMenu that updateCommandStatus enables and checks.
constexpr int kCloseWindowItem = 2;
constexpr int kInfoItem = 4;
constexpr int kTimerItem = 5;
// The M key cycles the mode 0, 1, 2, then back to 0.
constexpr int kMultisampleModes = 3;

// The on/off settings of the settings menu. The first five are checked by their place
// in the menu, the others by their command wherever they stand.
struct SettingCommand {
    uint32_t command;
    // A member of Settings, toggled between 0 and 1 by handleCommand.
    int32_t Settings::*value;
    // Place in kSettingsMenu; 0 means the check mark is set through the command instead.
    int item;  // 0: checked by command
};
// handleCommand toggles from this table and resetSettings restores every entry's default, so a
// setting added here gets both.
const SettingCommand kSettingCommands[] = {
    {kCommandMusic, &Settings::music, 1},
    {kCommandSound, &Settings::sound, 2},
    {kCommandDetail, &Settings::highDetail, 3},
    {kCommandInvert, &Settings::invert, 4},
    {kCommandGhosts, &Settings::ghosts, 5},
    {kCommandClassicTiming, &Settings::classicTiming, 0},
    {kCommandPauseWhenInactive, &Settings::pauseWhenInactive, 0},
};

// The menu's check mark of a setting, as the setting stands.
void showSettingCheck(const SettingCommand& s) {
    if (s.item != 0) {
        platform().setMenuItemChecked(kSettingsMenu, s.item, settings.*s.value != 0);
    } else {
        platform().setCommandChecked(s.command, settings.*s.value != 0);
    }
}

// Steering is ignored in every state but Playing and AwaitingClick, so a click on a menu never
// turns the ship.
void steerIfFlying(GameContext& c, float dx, float dy, ContentRect bounds) {
    if (c.state == Playing || c.state == AwaitingClick) steer(c, dx, dy, bounds);
}

void useButton(GameContext& c, MouseButton button, bool control) {
    // The secondary button, or the primary with control held, drops a mine; any other press fires.
    if (button == MouseButton::Secondary || control) {
        playerDropsMine(c);
    } else {
        playerFires(c);
    }
}

}  // namespace

void handleKey(GameContext& c, GameKey key, ContentRect bounds) {
    // Escape only switches between Playing and Paused; in any other state it does nothing.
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
            nextRadarView(c);
            break;
        case GameKey::M:
            // For example, mode 2 becomes (2 + 1) % 3 = 0.
            c.multisampleMode = (c.multisampleMode + 1) % kMultisampleModes;
            // The new mode is stored even without a current GL context; the redraw is asked for
            // either way.
            if (c.glContext != nullptr && platform().makeGlCurrent()) applyMultisampleMode(c);
            platform().requestRedraw();
            break;
    }
}

void handleKeyPress(GameContext& c, int32_t key, ContentRect bounds) {
    // The screens between levels answer the arrows and Return before any binding.
    if (hasMenuHighlight(c)) {
        // An arrow that cannot move the highlight leaves moved false and falls through to the
        // bindings, so a bound arrow still acts.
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
    // Return and keypad Enter pick the highlighted choice on any screen outside flight and pause.
    if ((key == kKeyReturn || key == kKeyPadEnter) && c.state != Playing && c.state != Paused) {
        choose(c, bounds);
        return;
    }
    // A key with no binding is ignored.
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
        // Returns without acting, as the ship reads these keys itself.
        case KeyAction::Brake: break;
    }
}

void choose(GameContext& c, ContentRect bounds) {
    // Stays inert in flight and pause so that Return there does not click.
    if (c.state == Playing || c.state == Paused) return;
    if (hasMenuHighlight(c)) c.menuHighlight.shown = true;
    // The choice becomes a primary click at choicePoint with no motion, going through the same
    // path as the mouse.
    const AreaPoint p = choicePoint(c, bounds);
    handleMouseDown(c, MouseButton::Primary, false, p.x, p.y, 0, 0, bounds);
    platform().requestRedraw();
}

// Pad input goes first to the highlight, then to the fixed button mapping below.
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
            // A in flight fires as a primary click; in any other state it picks the highlighted
            // choice through choose.
            if (c.state == Playing) {
                handleMouseDown(c, MouseButton::Primary, false, float(centre.x), float(centre.y), 0, 0, bounds);
            } else {
                choose(c, bounds);
            }
            break;
        // B only acts in flight, where it drops a mine.
        case PadInput::B:
            if (c.state == Playing) {
                handleMouseDown(c, MouseButton::Secondary, false, float(centre.x), float(centre.y), 0, 0, bounds);
            }
            break;
        case PadInput::Start: handleKey(c, GameKey::Escape, bounds); break;
        case PadInput::Back: handleKey(c, GameKey::R, bounds); break;
        // The D-pad's up and down reach the radar only when they did not move a highlight.
        case PadInput::DpadUp: handleKey(c, GameKey::Up, bounds); break;
        case PadInput::DpadDown: handleKey(c, GameKey::Down, bounds); break;
        default: break;
    }
}

void handlePadUnplugged(GameContext& c) {
    // Only a game in flight is paused; other states carry on.
    if (c.state == Playing) pauseGame(c);
}

void handleWheel(GameContext& c, int delta) {
    // A negative delta widens the radar, a positive one narrows it, zero does nothing.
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
            // The continue click runs first, then the same motion steers the ship.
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

// Motion outside flight is dropped by steerIfFlying.
void handleMouseMotion(GameContext& c, float dx, float dy, ContentRect bounds) { steerIfFlying(c, dx, dy, bounds); }

ShellAction handleCommand(GameContext* c, uint32_t command, ContentRect bounds) {
    for (const SettingCommand& s : kSettingCommands) {
        if (command != s.command) continue;
        int32_t& value = settings.*s.value;
        // Flips between 0 and 1, for example 0 becomes 1; the check mark and preferences follow at
        // once.
        value = 1 - value;
        showSettingCheck(s);
        // Called with c as given, which may be null.
        writePreferences(c);
        return ShellAction::None;
    }
    // These commands are the shell's to carry out and work without a game window.
    if (command == kCommandFullScreen) return ShellAction::ToggleFullScreen;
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
        endGame(*c);
    } else if (command == kCommandWatch) {
        // A best run is watched from the main menu, never over a game in progress.
        if (c->state == Menu) return ShellAction::OpenWatchPicker;
    } else if (command == kCommandTimer) {
        // Toggles running; the frame timer is installed or removed only when its state differs
        // from running.
        c->running = uint8_t(1 - c->running);
        if (c->running != 0 && !c->frameTimer) installFrameTimer(*c);
        if (c->running == 0 && c->frameTimer) removeFrameTimer(*c);
    }
    return ShellAction::None;
}

// Restores every table setting with its check mark, the volumes, sensitivity, stick tuning and key
// bindings, then writes both the general and the control preferences.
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

// With no record the timer, info and close items are disabled but timer and info stay checked;
// watching is enabled only at the main menu.
void updateCommandStatus(const GameContext* c) {
    Platform& p = platform();
    p.setMenuItemEnabled(kGameMenu, kTimerItem, c != nullptr);
    p.setMenuItemChecked(kGameMenu, kTimerItem, c == nullptr || c->running != 0);
    p.setMenuItemEnabled(kGameMenu, kInfoItem, c != nullptr);
    p.setMenuItemChecked(kGameMenu, kInfoItem, c == nullptr || c->infoShown != 0);
    p.setMenuItemEnabled(kGameMenu, kCloseWindowItem, c != nullptr);
    p.setCommandEnabled(kCommandWatch, c != nullptr && c->state == Menu);
}

void installFrameTimer(GameContext& c) {
    // The first tick after the timer was stopped must not see the stopped time.
    c.lastTick = platform().nowMicroseconds();
    c.frameTimer = true;
    // The restart goes into the recording with its time.
    recordEvent(c, RecordedEventKind::ClockRestart, c.lastTick);
}

void removeFrameTimer(GameContext& c) { c.frameTimer = false; }
