/*
 * Draws an ImGui preferences window each frame and records where each control landed. Switches
 * never write settings themselves: a click queues the menu command that owns the setting, so the
 * menu's check marks and the window stay in step. Sliders write their setting every frame but save
 * the control preferences only once the slider is released. A key button puts the window into a
 * waiting state, and the caller hands the next key pressed to takeKey, which binds it and saves
 * only on success. controlPlace reads the rectangles stored by the last draw, and only while the
 * window is open.
 */
#include "shell/settings_window.h"

#include <algorithm>

#include <SDL.h>
#include <imgui.h>

#include "core/controls.h"
#include "core/settings.h"
#include "persist/preferences.h"
#include "shell/event_handlers.h"
#include "shell/gamepad.h"

namespace {

// Sizes are those of ImGui's own font, 13 pixels high; a larger font makes all larger.
constexpr float kUnitFontPixels = 13.0f;
// Opens beside the controls window, a little below the bar.
constexpr float kWindowLeft = 450.0f;
constexpr float kWindowMargin = 24.0f;
constexpr int kDefaultWidth = 440;
constexpr int kDefaultHeight = 660;
constexpr char kDefaultTitle[] = "Zarvik Preferences";
// Where the key buttons start, right of the actions' names.
constexpr float kKeyColumn = 190.0f;
constexpr float kKeyButtonWidth = 150.0f;
constexpr float kPercentPerUnit = 100.0f;

// The switches of the settings menu, in its order, and full screen, by the commands that
// switch them.
struct Switch {
    const char* title;
    int32_t Settings::*value;
    uint32_t command;
};
// draw picks switches by index into this array, so reordering it changes which switch appears
// where.
const Switch kSwitches[] = {
    {"Music", &Settings::music, kCommandMusic},
    {"Sound Effects", &Settings::sound, kCommandSound},
    {"High Detail", &Settings::highDetail, kCommandDetail},
    {"Invert Steering", &Settings::invert, kCommandInvert},
    {"Ghost of the Best Run", &Settings::ghosts, kCommandGhosts},
    {"Classic 30 Hz", &Settings::classicTiming, kCommandClassicTiming},
    {"Pause When Inactive", &Settings::pauseWhenInactive, kCommandPauseWhenInactive},
    {"Full Screen", &Settings::fullScreen, kCommandFullScreen},
};

SettingsWindow::Place lastItemPlace() {
    const ImVec2 low = ImGui::GetItemRectMin();
    const ImVec2 high = ImGui::GetItemRectMax();
    return SettingsWindow::Place{low.x, low.y, high.x, high.y};
}

void drawSwitch(const Switch& s, std::vector<uint32_t>& commands, std::map<std::string, SettingsWindow::Place>& places) {
    bool on = settings.*s.value != 0;
    // The checkbox edits a local copy. The queued command is what changes the setting, and the
    // tick follows it on a later frame.
    if (ImGui::Checkbox(s.title, &on)) commands.push_back(s.command);
    // Places are keyed by title, so two controls with the same title would overwrite each other's
    // entry.
    places[s.title] = lastItemPlace();
}

// A slider over a whole-number setting, held within its range; true once the player lets
// go of it with a new value.
bool drawSlider(const char* title, int32_t& value, SettingRange range, const char* format,
                std::map<std::string, SettingsWindow::Place>& places) {
    int v = value;
    // Read before drawing because it is the width of the bar alone. It is used below to cut the
    // title off the item rectangle: with left 50 and width 200, right becomes 250.
    const float width = ImGui::CalcItemWidth();
    ImGui::SliderInt(title, &v, range.lowest, range.highest, format, ImGuiSliderFlags_AlwaysClamp);
    value = std::clamp(v, range.lowest, range.highest);
    // The slider's place is its bar, without the title beside it.
    SettingsWindow::Place bar = lastItemPlace();
    bar.right = bar.left + width;
    places[title] = bar;
    // True only on the frame a drag ends after a change, so the preferences are saved once per
    // adjustment rather than on every frame of a drag.
    return ImGui::IsItemDeactivatedAfterEdit();
}

}  // namespace

std::string keyName(int32_t key) {
    const char* name = key > 0 && key < SDL_NUM_SCANCODES ? SDL_GetScancodeName(SDL_Scancode(key)) : "";
    // Numbers with no SDL name, zero among them, show as "Key " followed by the number, such as
    // "Key 0", so a button label is never empty.
    if (name == nullptr || name[0] == '\0') return "Key " + std::to_string(key);
    return name;
}

std::optional<SettingsWindow::Place> SettingsWindow::controlPlace(const std::string& title) const {
    const auto found = places.find(title);
    // Entries remain after a close, so the open check keeps stale rectangles from being reported.
    if (!open_ || found == places.end()) return std::nullopt;
    return found->second;
}

void SettingsWindow::close() {
    open_ = false;
    // Dropping the wait means a key pressed after closing is not taken as a binding.
    waiting.reset();
}

void SettingsWindow::waitForKey(KeyAction action) {
    waiting = action;
    message_.clear();
}

void SettingsWindow::takeKey(int32_t key) {
    if (!waiting.has_value()) return;
    const KeyAction action = *waiting;
    waiting.reset();
    const BindingResult result = bindKey(settings.keys, action, key);
    message_ = refusalText(result, keyName(key));
    // Preferences are written only for an accepted binding; a refusal leaves the stored keys as
    // they were.
    if (result.refusal == BindingRefusal::None) writeControlPreferences();
}

void SettingsWindow::draw(std::vector<uint32_t>& commands, const Gamepads* pads, float menuBarHeight) {
    if (!open_) return;
    const int width = description_ != nullptr ? description_->width : kDefaultWidth;
    const int height = description_ != nullptr ? description_->height : kDefaultHeight;
    const char* title = description_ != nullptr ? description_->title.c_str() : kDefaultTitle;
    // Every size grows with the font: a 26-pixel font gives a scale of 2, so the default window
    // opens 880 by 1320 at x 900.
    const float scale = ImGui::GetFontSize() / kUnitFontPixels;
    // Appearing applies the position and size only when the window opens, so the player's moves
    // and resizes hold while it stays open.
    ImGui::SetNextWindowPos(ImVec2(kWindowLeft * scale, menuBarHeight + kWindowMargin * scale), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(float(width) * scale, float(height) * scale), ImGuiCond_Appearing);
    bool keepOpen = true;
    if (ImGui::Begin(title, &keepOpen, ImGuiWindowFlags_NoCollapse)) {
        bool changed = false;
        ImGui::TextUnformatted("Sound");
        drawSwitch(kSwitches[0], commands, places);
        changed |= drawSlider("Music volume", settings.musicVolume, kVolumeRange, "%d %%", places);
        drawSwitch(kSwitches[1], commands, places);
        changed |= drawSlider("Effects volume", settings.effectsVolume, kVolumeRange, "%d %%", places);

        ImGui::Separator();
        ImGui::TextUnformatted("Game");
        drawSwitch(kSwitches[2], commands, places);
        ImGui::SameLine();
        drawSwitch(kSwitches[7], commands, places);
        ImGui::SameLine();
        drawSwitch(kSwitches[5], commands, places);
        drawSwitch(kSwitches[4], commands, places);
        ImGui::SameLine();
        drawSwitch(kSwitches[6], commands, places);

        ImGui::Separator();
        ImGui::TextUnformatted("Mouse");
        changed |= drawSlider("Sensitivity", settings.mouseSensitivity, kMouseSensitivityRange, "%d %%", places);
        ImGui::Text("  %.3f degrees for every pixel", double(float(settings.mouseSensitivity) / kPixelsPerDegree /
                                                              kPercentPerUnit));
        drawSwitch(kSwitches[3], commands, places);

        ImGui::Separator();
        ImGui::TextUnformatted("Gamepad");
        changed |= drawSlider("Stick dead zone", settings.stickDeadZone, kStickDeadZoneRange, "%d %%", places);
        changed |= drawSlider("Stick turn rate", settings.stickTurnRate, kStickTurnRateRange, "%d degrees/s", places);
        const std::vector<std::string> names = pads != nullptr ? pads->names() : std::vector<std::string>{};
        if (names.empty()) {
            ImGui::TextUnformatted("  No gamepad plugged in");
        } else {
            for (const std::string& name : names) ImGui::Text("  %s", name.c_str());
        }

        ImGui::Separator();
        ImGui::TextUnformatted("Keys (click, then press the new key)");
        for (const KeyActionDescription& d : kKeyActionDescriptions) {
            // Pushing the action's name gives each row's button its own ImGui ID even when two
            // labels read the same.
            ImGui::PushID(d.name);
            ImGui::TextUnformatted(d.title);
            ImGui::SameLine(kKeyColumn * scale);
            const bool mine = waiting.has_value() && *waiting == d.action;
            const std::string label = mine ? std::string("press a key...") : keyName(settings.keys.key(d.action));
            if (ImGui::Button(label.c_str(), ImVec2(kKeyButtonWidth * scale, 0.0f))) {
                // A second click on the waiting button leaves the key as it was.
                if (mine) {
                    waiting.reset();
                } else {
                    waitForKey(d.action);
                }
            }
            places[d.name] = lastItemPlace();
            ImGui::PopID();
        }
        if (!message_.empty()) ImGui::TextColored(ImVec4(1.0f, 0.6f, 0.2f, 1.0f), "%s", message_.c_str());

        ImGui::Separator();
        // Reset clears any pending wait and message; the defaults themselves are applied by the
        // queued command, not here.
        if (ImGui::Button("Reset to defaults")) {
            waiting.reset();
            message_.clear();
            commands.push_back(kCommandResetSettings);
        }
        places["Reset to defaults"] = lastItemPlace();
        if (changed) writeControlPreferences();
    }
    ImGui::End();
    // keepOpen turns false when the title bar's close button is clicked, and close then also drops
    // any pending key wait.
    if (!keepOpen) close();
}
