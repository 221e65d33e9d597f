#include "shell/app.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "core/controls.h"
#include "core/files.h"
#include "core/game_flow.h"
#include "core/settings.h"
#include "core/watching.h"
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

// The pad while a run is watched: Start pauses and resumes, A steps a tick while paused,
// left and right (the D-pad or the stick) play slower and faster, and B ends.
std::optional<WatchControl> watchControlOfPad(PadInput input) {
    switch (input) {
        case PadInput::B: return WatchControl::End;
        case PadInput::Start: return WatchControl::Pause;
        case PadInput::A: return WatchControl::Step;
        case PadInput::DpadLeft:
        case PadInput::StickLeft: return WatchControl::Slower;
        case PadInput::DpadRight:
        case PadInput::StickRight: return WatchControl::Faster;
        default: return std::nullopt;
    }
}

constexpr uint64_t kClassicTickMicroseconds = 1000000 / 30;
// A display that does not say how often it refreshes is taken to show 60 frames a second.
constexpr int kUnknownRefreshHz = 60;
constexpr int kExitCannotStart = 1;
// How often, and how far apart, a display that turns the game away is tried again.
constexpr int kDisplayAttempts = 20;
constexpr Uint32 kDisplayRetryMilliseconds = 100;

// SDL's drivers that draw where nothing is shown.
bool isUnseenVideoDriver(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}
// The smallest window the game shrinks to (window points): its panels still read.
constexpr int kSmallestWindowWidth = 640;
constexpr int kSmallestWindowHeight = 480;
// A swap that waits for the display's refresh takes most of a frame when frames come
// quickly; this many swaps in a row far quicker than that show a driver that only says
// it waits.
constexpr int kQuickSwapsBeforeDistrust = 8;
// A level's number is never this long: a longer one is refused before it is read, so
// reading it can never overflow.
constexpr size_t kLongestLevelNumber = 6;

int waitMilliseconds(uint64_t now, uint64_t until) {
    if (until <= now) return 0;
    // Rounded up, so a tick is never woken for too early and then waited for again.
    return int((until - now + 999) / 1000);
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

    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        printf("Cannot start SDL: %s\n", SDL_GetError());
        return kExitCannotStart;
    }
    sdlStarted = true;
    if (!startVideo()) return kExitCannotStart;
    // Without pads the game is played with the mouse and keys.
    if (gamepads_.start(folder)) platform_.setGamepads(&gamepads_);

    menuBar = std::make_unique<MenuBar>();
    menuBar->setContents(&menuState, description.window("Keys"));
    settingsWindow_.setDescription(description.window("Preferences"));
    menuBar->setSettingsWindow(&settingsWindow_, &gamepads_);
    platform_.setBeforeSwap([this] { beforeSwap(); });
    // For measuring the game in flight, ZARVIK_START_LEVEL=<n> begins a game on level n
    // straight after the first frame.
    if (const char* level = std::getenv("ZARVIK_START_LEVEL")) startLevelText = level;
    return createGameWindow() ? 0 : kExitCannotStart;
}

bool App::startVideo() {
    // Where SDL cannot reach the display it quietly draws off screen instead, into a
    // window no one sees and no one can close. A player who did not ask for such a driver
    // gets the display, tried again for a moment (a busy X server now and then turns a
    // connection away), or is told why there is no game.
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    const bool displayNamed = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    for (int attempt = 0;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            printf("Cannot start SDL: %s\n", SDL_GetError());
            return false;
        }
        if (driverChosen || !isUnseenVideoDriver(SDL_GetCurrentVideoDriver())) return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (!displayNamed || attempt + 1 >= kDisplayAttempts) break;
        SDL_Delay(kDisplayRetryMilliseconds);
    }
    printf("Cannot open the game window. %s\n",
           displayNamed ? "The display could not be reached." : "There is no display to show it on.");
    return false;
}

void App::startAtLevel(const std::string& text) {
    if (game_ == nullptr) return;
    // Only a plain number names a level: "3x" or "+3" is taken for a mistake, not for 3.
    bool number = !text.empty() && text.size() <= kLongestLevelNumber;
    for (char ch : text) number = number && ch >= '0' && ch <= '9';
    if (number && startGameAtLevel(*game_, int32_t(std::stoi(text)), gameArea())) return;
    printf("ZARVIK_START_LEVEL=%s: there is no level of that number to fly; the game stays at its menu.\n",
           text.c_str());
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
    window_ = createGlWindow(main->title.c_str(), main->width, main->height + menuBar->height(),
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        printf("Cannot open the game window. %s\n", errorLine);
        game_.reset();
        return false;
    }
    int width = 0, height = 0;
    fitGameArea(width, height);
    restoreNormalIcon(window_);
    buildGlContext(platform_, game_.get(), width, height);
    if (game_->glContext == nullptr) {
        printf("Cannot draw in the game window. %s\n", errorLine);
        game_.reset();
        return false;
    }
    menuBar->start(window_);
    SDL_SetWindowMinimumSize(window_, kSmallestWindowWidth, kSmallestWindowHeight);
    // Frames follow the display's refresh; where the driver's swaps wait for it, they
    // pace the ticks themselves.
    measureDisplay();
    swapPaces = SDL_GL_GetSwapInterval() == 1;
    platform_.requestRedraw();

    installFrameTimer(*game_);
    nextTick = game_->lastTick;
    readPreferences(*game_);
    // A player who left the game full screen finds it so again.
    if (settings.fullScreen != 0) {
        settings.fullScreen = 0;
        setFullScreen(true);
    }
    return true;
}

void App::setFullScreen(bool on) {
    if (window_ == nullptr || (settings.fullScreen != 0) == on) return;
    if (on) {
        // The desktop's own mode: no change of resolution, the game area simply grows.
        SDL_GetWindowSize(window_, &windowedWidth, &windowedHeight);
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            checkAglError();
            return;
        }
    } else {
        if (SDL_SetWindowFullscreen(window_, 0) != 0) {
            checkAglError();
            return;
        }
        // The window manager puts the window back in its place; its size is made sure of.
        if (windowedWidth > 0 && windowedHeight > 0) SDL_SetWindowSize(window_, windowedWidth, windowedHeight);
    }
    settings.fullScreen = on ? 1 : 0;
    platform_.setCommandChecked(kCommandFullScreen, on);
    writePreferences(game_.get());
    platform_.requestRedraw();
}

void App::closeGameWindow() {
    // The run watched gives the window's record back before it goes.
    watching_.reset();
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

void App::fitGameArea(int& width, int& height) {
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    int pointsWide = 0, pointsHigh = 0;
    SDL_GetWindowSize(window_, &pointsWide, &pointsHigh);
    // The menu bar grows with the window as the panels do: at the game's own size (a game
    // area 700 high under a bar of its unit height) its scale is 1.
    const int unitBar = menuBar->heightAt(1.0f);
    const int unitHeight = description.window("MainWindow")->height;
    menuBar->setScale(float(drawableHeight) / float(unitHeight + unitBar));
    const int bar = menuBar->height();
    width = drawableWidth;
    height = drawableHeight > bar ? drawableHeight - bar : 0;
    const float pixelsPerPoint = pointsWide > 0 ? float(drawableWidth) / float(pointsWide) : 1.0f;
    platform_.attachWindow(window_, bar, pixelsPerPoint);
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

uint64_t App::tickMicroseconds() const {
    return settings.classicTiming != 0 ? kClassicTickMicroseconds : displayTickMicroseconds;
}

void App::measureDisplay() {
    SDL_DisplayMode mode{};
    const int refresh = window_ != nullptr && SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
    displayTickMicroseconds = 1000000u / uint64_t(refresh > 0 ? refresh : kUnknownRefreshHz);
    SDL_ClearError();
}

bool App::step(int maxWaitMs) {
    const int swapsBefore = platform_.swapCount();
    // The loop sleeps until the next tick is due, a limit of the caller's, or new input;
    // it never spins. A tick the display's refresh paces is due as soon as the last
    // frame went to the screen: its swap has done the waiting.
    const uint64_t now = platform_.nowMicroseconds();
    const bool ticking = game_ != nullptr && game_->frameTimer;
    int wait = maxWaitMs;
    if (ticking) {
        const int untilTick = nextTick > now ? int((nextTick - now) / 1000) : 0;
        if (wait < 0 || untilTick < wait) wait = untilTick;
    }
    // While the game draws nothing itself, the menu bar gets the frames it still needs to
    // answer a click, a tick apart, without waiting for more input.
    const bool barOwesFrame = menuBar != nullptr && menuBar->owesFrame() && !gameWillDrawItself();
    const int tickMs = int(tickMicroseconds() / 1000);
    if (barOwesFrame && (wait < 0 || wait > tickMs)) wait = tickMs;
    SDL_Event event;
    if (wait < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, wait) != 0) {
        handleEvent(event);
        while (!quitting && SDL_PollEvent(&event) != 0) handleEvent(event);
    } else if (ticking) {
        // The wait above is in whole milliseconds and ends just short of the tick; the
        // rest is slept away, so ticks keep their rate to the microsecond.
        const uint64_t later = platform_.nowMicroseconds();
        if (nextTick > later && nextTick - later < 1000) {
            std::this_thread::sleep_for(std::chrono::microseconds(nextTick - later));
        }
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
    if (!audioStarted && platform_.swapCount() > 0) {
        startSound();
        // The level asked for at start begins now, with the sound there for its music as
        // it is when a player reaches it from the menu.
        if (startLevelText) startAtLevel(*startLevelText);
        startLevelText.reset();
    }
    return !quitting;
}

void App::tick() {
    if (game_ == nullptr || !game_->frameTimer) return;
    const uint64_t now = platform_.nowMicroseconds();
    if (now < nextTick) return;
    const uint64_t interval = tickMicroseconds();
    const int swapsBefore = platform_.swapCount();
    // A watched run plays its recorded ticks in place of the game's own.
    if (watching_ != nullptr) {
        watching_->advance(now);
    } else {
        // A stick's turn over the time since the last tick waits for this tick, as the
        // mouse's does.
        steerByStick(*game_, gamepads_.sticks(), now);
        frameStep(*game_);
    }
    const uint64_t after = platform_.nowMicroseconds();
    if (swapPaces && settings.classicTiming == 0 && platform_.swapCount() != swapsBefore) {
        // The swap waited for the display's refresh: the next frame may begin at once,
        // and the next swap waits again. A driver whose swaps never wait is found out.
        quickSwaps = after - now < interval / 4 ? quickSwaps + 1 : 0;
        if (quickSwaps >= kQuickSwapsBeforeDistrust) swapPaces = false;
        nextTick = after;
        return;
    }
    nextTick += interval;
    // A late loop catches up with one tick, not a burst of them.
    if (nextTick <= after) nextTick = after + interval;
}

bool App::watchBestRun(int32_t level) {
    stopWatching();
    if (game_ == nullptr) return false;
    std::string error;
    watching_ = Watching::ofLevel(*game_, level, platform_, error);
    if (watching_ != nullptr && !watching_->start(error)) watching_.reset();
    if (watching_ == nullptr) {
        // What could not be watched is said on the error line over the main menu.
        reportError(error.c_str());
        platform_.requestRedraw();
        return false;
    }
    platform_.requestRedraw();
    return true;
}

void App::stopWatching() {
    if (watching_ == nullptr) return;
    watching_.reset();
    platform_.requestRedraw();
}

bool App::handleWatchKey(const SDL_KeyboardEvent& event) {
    if (watching_ == nullptr) return false;
    switch (event.keysym.scancode) {
        case SDL_SCANCODE_ESCAPE: controlWatching(WatchControl::End); break;
        case SDL_SCANCODE_SPACE: controlWatching(WatchControl::Pause); break;
        case SDL_SCANCODE_PERIOD: controlWatching(WatchControl::Step); break;
        case SDL_SCANCODE_LEFT: controlWatching(WatchControl::Slower); break;
        case SDL_SCANCODE_RIGHT: controlWatching(WatchControl::Faster); break;
        default: break;
    }
    return true;
}

void App::controlWatching(WatchControl control) {
    if (watching_ == nullptr) return;
    switch (control) {
        case WatchControl::End: stopWatching(); break;
        case WatchControl::Pause: watching_->togglePause(platform_.nowMicroseconds()); break;
        case WatchControl::Step: watching_->stepOnce(); break;
        case WatchControl::Slower: watching_->slower(); break;
        case WatchControl::Faster: watching_->faster(); break;
    }
    platform_.requestRedraw();
}

void App::redraw() {
    if (game_ != nullptr) drawFrame(*game_, true);
}

bool App::gameWillDrawItself() const {
    if (watching_ != nullptr && watching_->isHolding()) return false;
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
    if (menuBar != nullptr) {
        if (const int level = menuBar->takeWatchPick(); level != 0) watchBestRun(level);
    }
    while (!pendingCommands.empty() || (menuBar != nullptr && !(pendingCommands = menuBar->takeCommands()).empty())) {
        std::vector<uint32_t> commands;
        commands.swap(pendingCommands);
        for (uint32_t command : commands) {
            // The game's own commands act on the live game: the run watched ends first.
            if (command == kCommandNewGame || command == kCommandContinue || command == kCommandEndGame ||
                command == kCommandWatch) {
                stopWatching();
            }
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
                case ShellAction::ToggleFullScreen:
                    setFullScreen(settings.fullScreen == 0);
                    break;
                case ShellAction::OpenWatchPicker: {
                    std::vector<std::pair<int, std::string>> levels;
                    for (const WatchChoice& choice : watchableRuns(*game_)) levels.emplace_back(choice.level, choice.label);
                    menuBar->openWatchPicker(std::move(levels));
                    platform_.requestRedraw();
                    break;
                }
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
                fitGameArea(width, height);
                onWindowDisplayChanged(game_.get(), width, height);
                measureDisplay();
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
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A player who turns to another window finds the flight waiting, as after Escape;
            // a watched run waits as watching pauses, its game untouched.
            if (settings.pauseWhenInactive == 0) break;
            if (watching_ != nullptr) {
                if (!watching_->isPaused()) watching_->togglePause(platform_.nowMicroseconds());
            } else if (c.state == Playing) {
                pauseGame(c);
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int width = 0, height = 0;
            fitGameArea(width, height);
            const bool shrank = c.viewHeight > height || c.viewWidth > width;
            setViewRect(&c, 0, 0, float(width), float(height));
            // A stopped game would otherwise keep a picture cut to the old size.
            if (!c.frameTimer && shrank) redraw();
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            // A watched run pauses as watching does: pausing its game would change the run.
            if (watching_ != nullptr) {
                if (!watching_->isPaused()) watching_->togglePause(platform_.nowMicroseconds());
            } else if (c.state == Playing) {
                pauseGame(c);
            }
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
            fitGameArea(width, height);
            onWindowDisplayChanged(&c, width, height);
            measureDisplay();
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
    const bool altReturn = (event.keysym.scancode == SDL_SCANCODE_RETURN ||
                            event.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
                           (event.keysym.mod & KMOD_ALT) != 0;
    if (event.keysym.scancode == SDL_SCANCODE_F11 || altReturn) {
        setFullScreen(settings.fullScreen == 0);
        return;
    }
    // While a run is watched its keys are the watching's, and the game's own do nothing.
    if (handleWatchKey(event)) return;
    handleKeyPress(*game_, int32_t(event.keysym.scancode), gameArea());
}

void App::handlePadEvent(const SDL_Event& event) {
    const PadEvent answer = gamepads_.handleEvent(event);
    if (game_ == nullptr) return;
    if (watching_ != nullptr) {
        // A watched run flies nothing of the pad's: its buttons watch as the keys do.
        for (PadInput input : answer.inputs) {
            if (const std::optional<WatchControl> control = watchControlOfPad(input)) controlWatching(*control);
        }
        return;
    }
    if (answer.unplugged) handlePadUnplugged(*game_);
    for (PadInput input : answer.inputs) handlePadInput(*game_, input, gameArea());
}

void App::handleMouseEvent(const SDL_Event& event) {
    if (game_ == nullptr) return;
    GameContext& c = *game_;
    const bool hidden = platform_.isCursorHidden();
    // With the cursor showing, the menu bar and its windows take their own clicks.
    if (!hidden && menuBar->wantsMouse()) return;
    // A watched run is only watched: the mouse flies nothing and clicks nothing on.
    if (watching_ != nullptr) return;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // Where SDL cannot give endless motion, the game's own warp comes back as a motion.
            if (hidden && platform_.isWarpEcho(event.motion.x, event.motion.y)) return;
            handleMouseMotion(c, float(event.motion.xrel), float(event.motion.yrel), gameArea());
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // Clicks are taken in pixels of the game area, whatever the display's density.
            float x = 0.0f, y = 0.0f;
            platform_.windowToGameArea(float(event.button.x), float(event.button.y), x, y);
            if (!hidden && y < 0.0f) return;
            // A player who clicks has no need of the keys' highlight.
            c.menuHighlight.shown = false;
            MouseButton button = MouseButton::Other;
            if (event.button.button == SDL_BUTTON_LEFT) button = MouseButton::Primary;
            if (event.button.button == SDL_BUTTON_RIGHT) button = MouseButton::Secondary;
            const bool control = platform_.isKeyDown(Key::Control);
            // A click carries no motion of its own.
            handleMouseDown(c, button, control, x, y, 0, 0, gameArea());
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
