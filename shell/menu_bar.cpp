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
    const float font = io.Fonts->Fonts.empty() ? 13.0f : io.Fonts->Fonts[0]->FontSize;
    height_ = int(std::ceil(font + ImGui::GetStyle().FramePadding.y * 2.0f));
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

    if (settingsWindow != nullptr) settingsWindow->draw(commands, gamepads, float(height_));

    popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup);
    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

std::vector<uint32_t> MenuBar::takeCommands() {
    std::vector<uint32_t> taken;
    taken.swap(commands);
    return taken;
}
