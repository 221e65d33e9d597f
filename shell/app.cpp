#include "shell/app.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/controls.h"
#include "core/files.h"
#include "level/level_set.h"
#include "persist/preferences.h"
#include "render/frame.h"
#include "render/gl_errors.h"
#include "shell/audio_output.h"
#include "shell/event_handlers.h"
#include "shell/gl_context.h"
#include "shell/manual.h"
#include "shell/taskbar_picture.h"
#include "world/world.h"

namespace {

constexpr uint64_t kTickMicroseconds = 1000000 / 30;
constexpr int kExitCannotStart = 1;

int waitMilliseconds(uint64_t now, uint64_t until) {
    if (until <= now) return 0;
    // Rounded up, so a tick is never woken for too early and then waited for again.
    return int((until - now + 999) / 1000);
}

// The game area's size in pixels: the window's drawable less the menu bar above it.
void gameAreaSize(SDL_Window* window, int menuBarHeight, int& width, int& height) {
    SDL_GL_GetDrawableSize(window, &width, &height);
    height -= menuBarHeight;
    if (height < 0) height = 0;
}

}  // namespace

App::App() = default;

App::~App() {
    closeGameWindow();
    if (capture != nullptr) SDL_FreeSurface(capture);
    menuBar.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (audioStarted) stopAudio();
    platform_.setNoteAllocatorSource(nullptr);
    platform_.setGamepads(nullptr);
    gamepads_.stop();
    if (sdlStarted) SDL_Quit();
}

int App::start() {
    // The clock of every stamp the game takes starts here.
    programStart = platform_.nowMicroseconds();

    const std::string folder = resourceFolder();
    const std::string path = (folder.empty() ? std::string("resources") : folder) + "/main.ui";
    DescriptionError error;
    if (!loadInterfaceDescription(path, description, error) || !checkGameInterface(description, error)) {
        printf("%s\n", describeError(path, error).c_str());
        return kExitCannotStart;
    }
    menuState = MenuBarState(*description.menuBar("MainMenu"));
    platform_.setMenuBar(&menuState);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        printf("Cannot start SDL: %s\n", SDL_GetError());
        return kExitCannotStart;
    }
    sdlStarted = true;
    // Without pads the game is played with the mouse and keys.
    if (gamepads_.start(folder)) platform_.setGamepads(&gamepads_);

    menuBar = std::make_unique<MenuBar>();
    menuBar->setContents(&menuState, description.window("Keys"));
    settingsWindow_.setDescription(description.window("Preferences"));
    menuBar->setSettingsWindow(&settingsWindow_, &gamepads_);
    platform_.setBeforeSwap([this] { beforeSwap(); });
    return createGameWindow() ? 0 : kExitCannotStart;
}

void App::startSound() {
    // The menu makes no sound, so the audio device is opened only once the first frame is
    // on screen: finding a device (or finding there is none) can take a tenth of a second.
    // The game plays on without sound when there is no device or soundfont.
    audioStarted = true;
    if (startAudio() != nullptr) platform_.setNoteAllocatorSource(&audioNoteAllocator);
}

bool App::createGameWindow() {
    game_ = std::make_unique<GameContext>();
    initGameContext(*game_);

    // Without a window to draw in there is no game, no menu and no way to quit it: the
    // program says why and ends. The error line holds the window system's words.
    const WindowDescription* main = description.window("MainWindow");
    window_ = createGlWindow(main->title.c_str(), main->width, main->height + menuBar->height(), SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        printf("Cannot open the game window. %s\n", errorLine);
        game_.reset();
        return false;
    }
    platform_.attachWindow(window_, menuBar->height());
    restoreNormalIcon(window_);
    buildGlContext(platform_, game_.get(), main->width, main->height);
    if (game_->glContext == nullptr) {
        printf("Cannot draw in the game window. %s\n", errorLine);
        game_.reset();
        return false;
    }
    menuBar->start(window_);
    platform_.requestRedraw();

    installFrameTimer(*game_);
    nextTick = game_->lastTick;
    readPreferences(*game_);
    return true;
}

void App::closeGameWindow() {
    if (game_ == nullptr) return;
    if (window_ != nullptr) SDL_HideWindow(window_);
    if (menuBar != nullptr && menuBar->isStarted()) {
        platform_.makeGlCurrent();
        menuBar->stop();
    }
    releaseGl(platform_, game_.get());
    game_.reset();
    if (platform_.isCursorHidden()) platform_.showCursor();
}

ContentRect App::gameArea() const {
    if (game_ == nullptr) return ContentRect{};
    return ContentRect{0, 0, int16_t(game_->viewHeight), int16_t(game_->viewWidth)};
}

int App::run(double quitAfterSeconds) {
    const uint64_t deadline =
        quitAfterSeconds > 0 ? platform_.nowMicroseconds() + uint64_t(quitAfterSeconds * 1e6) : UINT64_MAX;
    while (step(deadline == UINT64_MAX ? -1 : waitMilliseconds(platform_.nowMicroseconds(), deadline))) {
        if (platform_.nowMicroseconds() >= deadline) break;
    }
    closeGameWindow();
    return 0;
}

bool App::step(int maxWaitMs) {
    const int swapsBefore = platform_.swapCount();
    int wait = maxWaitMs;
    if (game_ != nullptr && game_->frameTimer) {
        const int untilTick = waitMilliseconds(platform_.nowMicroseconds(), nextTick);
        if (wait < 0 || untilTick < wait) wait = untilTick;
    }
    // While the game draws nothing itself, the menu bar gets the frames it still needs to
    // answer a click, a tick apart, without waiting for more input.
    const bool barOwesFrame = menuBar != nullptr && menuBar->owesFrame() && !gameWillDrawItself();
    const int tickMs = int(kTickMicroseconds / 1000);
    if (barOwesFrame && (wait < 0 || wait > tickMs)) wait = tickMs;
    SDL_Event event;
    if (wait < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, wait) != 0) {
        handleEvent(event);
        while (!quitting && SDL_PollEvent(&event) != 0) handleEvent(event);
    }
    runCommands();
    if (platform_.quitRequested()) quitting = true;
    if (quitting) {
        closeGameWindow();
        return false;
    }
    tick();
    if (barOwesFrame) platform_.requestRedraw();
    // A redraw asked for since the last frame, unless the tick has just drawn one.
    if (platform_.takeRedrawRequest() && platform_.swapCount() == swapsBefore) redraw();
    if (!audioStarted && platform_.swapCount() > 0) startSound();
    return !quitting;
}

void App::tick() {
    if (game_ == nullptr || !game_->frameTimer) return;
    const uint64_t now = platform_.nowMicroseconds();
    if (now < nextTick) return;
    nextTick += kTickMicroseconds;
    // A late loop catches up with one tick, not a burst of them.
    if (nextTick <= now) nextTick = now + kTickMicroseconds;
    // A stick's turn over the time since the last tick waits for this tick, as the mouse's does.
    steerByStick(*game_, gamepads_.sticks(), now);
    frameStep(*game_);
}

void App::redraw() {
    if (game_ != nullptr) drawFrame(*game_, true);
}

bool App::gameWillDrawItself() const {
    return game_ != nullptr && game_->frameTimer && game_->state != Paused;
}

void App::beforeSwap() {
    updateCommandStatus(game_.get());
    menuBar->setMouseBlocked(platform_.isCursorHidden());
    menuBar->draw();
    if (captureRequested) {
        captureRequested = false;
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr) return;
        uint32_t* picture = readTopDownPicture(window_, static_cast<SDL_GLContext>(game_->glContext), width, height);
        if (picture == nullptr) {
            SDL_FreeSurface(surface);
            return;
        }
        SDL_LockSurface(surface);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
            // The frame buffer's alpha is the clear colour's 0: the picture is opaque.
            for (int x = 0; x < width; ++x) row[x] = picture[size_t(y) * size_t(width) + size_t(x)] | 0xff000000u;
        }
        SDL_UnlockSurface(surface);
        std::free(picture);
        if (capture != nullptr) SDL_FreeSurface(capture);
        capture = surface;
    }
}

SDL_Surface* App::captureWindow() {
    if (game_ == nullptr || game_->glContext == nullptr) return nullptr;
    captureRequested = true;
    drawFrame(*game_, true);
    captureRequested = false;
    SDL_Surface* taken = capture;
    capture = nullptr;
    return taken;
}

void App::runCommands() {
    while (!pendingCommands.empty() || (menuBar != nullptr && !(pendingCommands = menuBar->takeCommands()).empty())) {
        std::vector<uint32_t> commands;
        commands.swap(pendingCommands);
        for (uint32_t command : commands) {
            switch (handleCommand(game_.get(), command, gameArea())) {
                case ShellAction::None:
                    break;
                case ShellAction::OpenKeys:
                    menuBar->openKeysWindow();
                    platform_.requestRedraw();
                    break;
                case ShellAction::OpenPreferences:
                    settingsWindow_.open();
                    platform_.requestRedraw();
                    break;
                case ShellAction::OpenManual:
                    openManual(programFolder());
                    break;
                case ShellAction::CloseWindow:
                    // With the menu bar inside the window nothing is left once it closes,
                    // so closing it ends the game as its close control does.
                case ShellAction::Quit:
                    quitting = true;
                    return;
            }
            if (!gameWillDrawItself()) platform_.requestRedraw();
        }
    }
}

void App::handleEvent(const SDL_Event& event) {
    if (menuBar != nullptr) menuBar->processEvent(event);
    switch (event.type) {
        case SDL_QUIT:
            quitting = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_DISPLAYEVENT:
            // A display added, removed or turned: the game window's display may have changed.
            if (game_ != nullptr && window_ != nullptr) {
                int width = 0, height = 0;
                gameAreaSize(window_, menuBar->height(), width, height);
                onWindowDisplayChanged(game_.get(), width, height);
            }
            break;
        case SDL_KEYDOWN:
            // A key pressed for a binding is the settings window's alone.
            if (settingsWindow_.isWaitingForKey()) {
                if (event.key.repeat == 0) settingsWindow_.takeKey(int32_t(event.key.keysym.scancode));
                break;
            }
            // Nor are the keys of a value typed into the window.
            if (menuBar != nullptr && menuBar->wantsText()) break;
            handleKeyDown(event.key);
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            handleMouseEvent(event);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERAXISMOTION:
            handlePadEvent(event);
            break;
        default:
            break;
    }
    // The menu bar is drawn with the game's frames; while the game draws none, input
    // asks for one so the menus answer.
    const bool input = event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
                       event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL || event.type == SDL_KEYDOWN ||
                       event.type == SDL_KEYUP || event.type == SDL_CONTROLLERBUTTONDOWN ||
                       event.type == SDL_CONTROLLERAXISMOTION;
    if (input && !gameWillDrawItself()) platform_.requestRedraw();
}

void App::handleWindowEvent(const SDL_WindowEvent& event) {
    if (game_ == nullptr || window_ == nullptr || event.windowID != SDL_GetWindowID(window_)) return;
    GameContext& c = *game_;
    switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            redraw();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int width = 0, height = 0;
            gameAreaSize(window_, menuBar->height(), width, height);
            const bool shrank = c.viewHeight > height || c.viewWidth > width;
            setViewRect(&c, 0, 0, float(width), float(height));
            // A stopped game would otherwise keep a picture cut to the old size.
            if (!c.frameTimer && shrank) redraw();
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            if (c.state == Playing) pauseGame(c);
            // The task bar gets the frame as it stands, drawn afresh into the back buffer
            // (after the pause's swap that buffer holds no defined picture).
            drawFrame(c, false);
            if (c.glContext != nullptr) {
                CompositeGLBufferIntoWindow(static_cast<SDL_GLContext>(c.glContext), gameArea(), window_);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
            restoreNormalIcon(window_);
            redraw();
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
            int width = 0, height = 0;
            gameAreaSize(window_, menuBar->height(), width, height);
            onWindowDisplayChanged(&c, width, height);
            break;
        }
        case SDL_WINDOWEVENT_CLOSE:
            quitting = true;
            break;
        default:
            break;
    }
}

void App::handleKeyDown(const SDL_KeyboardEvent& event) {
    // Held keys act once; the flight keys are polled by the ship instead.
    if (game_ == nullptr || event.repeat != 0) return;
    handleKeyPress(*game_, int32_t(event.keysym.scancode), gameArea());
}

void App::handlePadEvent(const SDL_Event& event) {
    const PadEvent answer = gamepads_.handleEvent(event);
    if (game_ == nullptr) return;
    if (answer.unplugged) handlePadUnplugged(*game_);
    for (PadInput input : answer.inputs) handlePadInput(*game_, input, gameArea());
}

void App::handleMouseEvent(const SDL_Event& event) {
    if (game_ == nullptr) return;
    GameContext& c = *game_;
    const bool hidden = platform_.isCursorHidden();
    // With the cursor showing, the menu bar and its windows take their own clicks.
    if (!hidden && menuBar->wantsMouse()) return;
    const int top = menuBar->height();
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // Where SDL cannot give endless motion, the game's own warp comes back as a motion.
            if (hidden && platform_.isWarpEcho(event.motion.x, event.motion.y)) return;
            handleMouseMotion(c, float(event.motion.xrel), float(event.motion.yrel), gameArea());
            break;
        case SDL_MOUSEBUTTONDOWN: {
            if (!hidden && event.button.y < top) return;
            // A player who clicks has no need of the keys' highlight.
            c.menuHighlight.shown = false;
            MouseButton button = MouseButton::Other;
            if (event.button.button == SDL_BUTTON_LEFT) button = MouseButton::Primary;
            if (event.button.button == SDL_BUTTON_RIGHT) button = MouseButton::Secondary;
            const bool control = platform_.isKeyDown(Key::Control);
            // A click carries no motion of its own.
            handleMouseDown(c, button, control, float(event.button.x), float(event.button.y - top), 0, 0, gameArea());
            break;
        }
        case SDL_MOUSEBUTTONUP:
            handleMouseMotion(c, 0, 0, gameArea());
            break;
        case SDL_MOUSEWHEEL: {
            // Positive is turned away from the player.
            const int delta = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            handleWheel(c, delta);
            break;
        }
        default:
            break;
    }
}
