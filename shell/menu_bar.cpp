#include "shell/menu_bar.h"

#include <cmath>

#include <imgui.h>
#include <imgui_impl_opengl2.h>
#include <imgui_impl_sdl.h>

#include "core/settings.h"
#include "shell/settings_window.h"

namespace {

// The controls window opens a little below the bar, near the left edge.
constexpr float kKeysWindowMargin = 24.0f;
// Frames the bar draws after an input: the press, and the release or the newly opened menu.
constexpr int kFramesAfterInput = 2;
// ImGui's own font is drawn for 13 pixels, with 3 pixels of padding above and below.
constexpr float kUnitFontPixels = 13.0f;
constexpr float kUnitFramePadding = 3.0f;

// The style every scale starts from: ImGui's dark one.
ImGuiStyle unitStyle() {
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    return style;
}

}  // namespace

MenuBar::MenuBar() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the bar is kept between runs.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The game hides and shows the cursor itself.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsDark();
    io.Fonts->AddFontDefault();
    io.Fonts->Build();
    // The main menu bar is one frame high: the font and the frame padding above and below.
    const float font = io.Fonts->Fonts.empty() ? kUnitFontPixels : io.Fonts->Fonts[0]->FontSize;
    unitHeight = int(std::ceil(font + ImGui::GetStyle().FramePadding.y * 2.0f));
    height_ = unitHeight;
}

int MenuBar::heightAt(float scale) const {
    if (scale == 1.0f) return unitHeight;
    return int(std::ceil(std::round(kUnitFontPixels * scale) + kUnitFramePadding * scale * 2.0f));
}

void MenuBar::setScale(float scale) {
    if (scale <= 0.0f || scale == scale_) return;
    scale_ = scale;
    height_ = heightAt(scale);
    fontsStale = true;
}

MenuBar::~MenuBar() {
    stop();
    ImGui::DestroyContext();
}

bool MenuBar::start(SDL_Window* window) {
    if (started) return true;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext())) return false;
    if (!ImGui_ImplOpenGL2_Init()) {
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    started = true;
    return true;
}

void MenuBar::stop() {
    if (!started) return;
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    started = false;
    popupOpen = false;
}

void MenuBar::setContents(const MenuBarState* s, const WindowDescription* k) {
    state = s;
    keys = k;
}

void MenuBar::processEvent(const SDL_Event& event) {
    if (!started) return;
    const bool mouseEvent = event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
                            event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL;
    if (mouseEvent && mouseBlocked) return;
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (mouseEvent || event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) framesOwed = kFramesAfterInput;
}

void MenuBar::setMouseBlocked(bool blocked) {
    mouseBlocked = blocked;
    ImGuiIO& io = ImGui::GetIO();
    if (blocked) {
        io.ConfigFlags |= ImGuiConfigFlags_NoMouse;
    } else {
        io.ConfigFlags &= ~ImGuiConfigFlags_NoMouse;
    }
}

bool MenuBar::wantsMouse() const {
    if (!started || mouseBlocked) return false;
    // A click beside an open menu only closes it.
    return ImGui::GetIO().WantCaptureMouse || popupOpen;
}

bool MenuBar::wantsText() const { return started && ImGui::GetIO().WantTextInput; }

void MenuBar::draw() {
    if (!started) return;
    if (framesOwed > 0) --framesOwed;
    if (fontsStale) {
        // The font is made again at the bar's size rather than stretched, so its letters
        // stay sharp; at the scale of 1 it is ImGui's own, as it always was.
        fontsStale = false;
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->Clear();
        if (scale_ == 1.0f) {
            io.Fonts->AddFontDefault();
        } else {
            ImFontConfig config;
            config.SizePixels = std::round(kUnitFontPixels * scale_);
            io.Fonts->AddFontDefault(&config);
        }
        io.Fonts->Build();
        ImGui::GetStyle() = unitStyle();
        if (scale_ != 1.0f) ImGui::GetStyle().ScaleAllSizes(scale_);
        ImGui_ImplOpenGL2_DestroyFontsTexture();
        ImGui_ImplOpenGL2_CreateFontsTexture();
    }
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    if (state != nullptr && ImGui::BeginMainMenuBar()) {
        for (const MenuState& menu : state->menus()) {
            ImGui::PushID(menu.number);
            if (ImGui::BeginMenu(menu.title.c_str())) {
                int index = 0;
                for (const MenuItemState& item : menu.items) {
                    ImGui::PushID(++index);
                    if (item.separator) {
                        ImGui::Separator();
                    } else if (ImGui::MenuItem(item.title.c_str(), nullptr, item.checked, item.enabled)) {
                        commands.push_back(item.command);
                    }
                    ImGui::PopID();
                }
                ImGui::EndMenu();
            }
            ImGui::PopID();
        }
        ImGui::EndMainMenuBar();
    }

    if (keysOpen && keys != nullptr) {
        ImGui::SetNextWindowPos(ImVec2(kKeysWindowMargin, float(height_) + kKeysWindowMargin), ImGuiCond_Appearing);
        ImGui::SetNextWindowSize(ImVec2(float(keys->width), float(keys->height)), ImGuiCond_Appearing);
        if (ImGui::Begin(keys->title.c_str(), &keysOpen, ImGuiWindowFlags_NoCollapse)) {
            // The lines name the keys the player has bound where they say {Action}.
            for (const std::string& line : keys->text) {
                ImGui::TextUnformatted(withKeyNames(line, settings.keys, keyName).c_str());
            }
        }
        ImGui::End();
    }

    if (pickerOpen) {
        ImGui::SetNextWindowPos(ImVec2(kKeysWindowMargin, float(height_) + kKeysWindowMargin), ImGuiCond_Appearing);
        if (ImGui::Begin("Watch Best Run", &pickerOpen, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize)) {
            if (pickerLevels.empty()) ImGui::TextUnformatted("No level has a best run yet: finish one first.");
            for (const auto& [level, label] : pickerLevels) {
                if (ImGui::Selectable(label.c_str())) {
                    watchPick = level;
                    pickerOpen = false;
                }
            }
        }
        ImGui::End();
    }
    if (settingsWindow != nullptr) settingsWindow->draw(commands, gamepads, float(height_));

    popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup);
    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

void MenuBar::openWatchPicker(std::vector<std::pair<int, std::string>> levels) {
    pickerLevels = std::move(levels);
    pickerOpen = true;
    watchPick = 0;
}

int MenuBar::takeWatchPick() {
    const int picked = watchPick;
    watchPick = 0;
    return picked;
}

std::vector<uint32_t> MenuBar::takeCommands() {
    std::vector<uint32_t> taken;
    taken.swap(commands);
    return taken;
}
