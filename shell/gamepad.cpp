/*
 * Turns SDL's game-controller events and states into what the game asks of a pad. start brings up
 * SDL's controller subsystem, adds the data folder's mappings and opens the pads already plugged
 * in; handleEvent then opens and closes pads as they come and go, and turns button presses and the
 * left stick's crossings into PadInput values. Every method works on the one pads list: sticks,
 * holds, rumble and names read or drive each open pad in turn, and stop closes them all and quits
 * the subsystem. Before start, or after stop, there are no pads and the calls find or do nothing.
 */
#include "shell/gamepad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/files.h"

namespace {

constexpr char kMappingsFile[] = "gamecontrollerdb.txt";
// SDL's axes run from -32768 to 32767, so -32768 / 32767 comes out near -1.00003; each division is
// clamped back to -1.
constexpr float kFullAxis = 32767.0f;
// A trigger is its key once pressed past halfway.
constexpr Sint16 kTriggerHalfway = 16383;
// The left stick moves a menu's highlight once pushed past halfway, and again only after
// it has come back within 0.3 of the centre.
constexpr float kStickStepPush = 0.5f;
// The gap between 0.3 and 0.5 keeps a stick held near halfway from sending a stream of steps as it
// trembles.
constexpr float kStickRestPush = 0.3f;

float axis(SDL_GameController* pad, SDL_GameControllerAxis which) {
    // For example, a raw 16384 reads as about 0.5, past the stick's step push.
    return std::clamp(float(SDL_GameControllerGetAxis(pad, which)) / kFullAxis, -1.0f, 1.0f);
}

// The stick's way on one axis after a move: past halfway it points, near the centre it
// rests, in between it keeps what it had.
int pushedWay(float value, int before) {
    // Traced with before = 1: 0.4 keeps 1 (no new step), 0.2 rests at 0, then 0.6 points at 1
    // again and counts as a fresh push.
    if (value >= kStickStepPush) return 1;
    if (value <= -kStickStepPush) return -1;
    if (std::fabs(value) < kStickRestPush) return 0;
    return before;
}

}  // namespace

Gamepads::~Gamepads() { stop(); }

bool Gamepads::start(const std::string& dataFolder) {
    // A second start leaves the pads already open as they are.
    if (started) return true;
    // SDL reads SDL_GAMECONTROLLERCONFIG itself as its pads start.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        printf("No gamepads: %s\n", SDL_GetError());
        SDL_ClearError();
        return false;
    }
    // Set before the pads are opened, since open refuses to work until it is.
    started = true;
    // An empty data folder means no mappings file is looked for at all.
    const std::string mappings = dataFolder.empty() ? std::string() : dataFolder + "/" + kMappingsFile;
    if (!mappings.empty() && isReadableFile(mappings)) {
        const int added = SDL_GameControllerAddMappingsFromFile(mappings.c_str());
        // Negative is SDL's error; zero means the file had no line for this platform.
        if (added < 0) {
            printf("Cannot read the gamepad mappings in %s: %s\n", mappings.c_str(), SDL_GetError());
            SDL_ClearError();
        } else if (added == 0) {
            printf("No gamepad mapping for this system in %s\n", mappings.c_str());
        }
    }
    // Pads that only the file maps were plugged in before it was read: SDL told nobody.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
    return true;
}

void Gamepads::stop() {
    if (!started) return;
    // Every controller is closed before the subsystem that owns them quits.
    for (Pad& pad : pads) SDL_GameControllerClose(pad.controller);
    pads.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started = false;
}

void Gamepads::open(int deviceIndex) {
    // Joysticks SDL cannot map as game controllers are ignored.
    if (!started || !SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL announces the pads found at its start as plugged in, after they were opened.
    if (id < 0 || find(id) != nullptr) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        printf("Cannot open the gamepad: %s\n", SDL_GetError());
        SDL_ClearError();
        return;
    }
    Pad pad;
    pad.controller = controller;
    pad.id = id;
    pads.push_back(pad);
}

// A linear search by instance id; the pointer stays good only until the list grows or shrinks.
Gamepads::Pad* Gamepads::find(SDL_JoystickID id) {
    for (Pad& pad : pads) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}

PadEvent Gamepads::handleEvent(const SDL_Event& event) {
    PadEvent result;
    if (!started) return result;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            Pad* pad = find(event.cdevice.which);
            if (pad == nullptr) break;
            SDL_GameControllerClose(pad->controller);
            // The pointer's distance from the vector's start gives the index erase needs.
            pads.erase(pads.begin() + (pad - pads.data()));
            // Only set for a pad that was open; an unknown id leaves the answer empty.
            result.unplugged = true;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            if (find(event.cbutton.which) == nullptr) break;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: result.inputs.push_back(PadInput::A); break;
                case SDL_CONTROLLER_BUTTON_B: result.inputs.push_back(PadInput::B); break;
                case SDL_CONTROLLER_BUTTON_START: result.inputs.push_back(PadInput::Start); break;
                case SDL_CONTROLLER_BUTTON_BACK: result.inputs.push_back(PadInput::Back); break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: result.inputs.push_back(PadInput::DpadUp); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: result.inputs.push_back(PadInput::DpadDown); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: result.inputs.push_back(PadInput::DpadLeft); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: result.inputs.push_back(PadInput::DpadRight); break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = find(event.caxis.which);
            if (pad == nullptr) break;
            const float value = std::clamp(float(event.caxis.value) / kFullAxis, -1.0f, 1.0f);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                const int way = pushedWay(value, pad->pushedAcross);
                // Only a move to a new nonzero way sends a step: with pushedAcross at 1, 0.7 sends
                // nothing, while -0.6 sends StickLeft.
                if (way != 0 && way != pad->pushedAcross) {
                    result.inputs.push_back(way > 0 ? PadInput::StickRight : PadInput::StickLeft);
                }
                pad->pushedAcross = way;
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                const int way = pushedWay(value, pad->pushedDown);
                if (way != 0 && way != pad->pushedDown) {
                    // SDL's Y axis grows downward, so a positive way is StickDown.
                    result.inputs.push_back(way > 0 ? PadInput::StickDown : PadInput::StickUp);
                }
                pad->pushedDown = way;
            }
            break;
        }
        default:
            break;
    }
    return result;
}

// The left stick and the roll are chosen apart: the left comes from the pad pushed furthest by
// length, the roll from the largest right-stick X, so they may belong to different pads. All
// sticks centred leave both at their defaults.
PadSticks Gamepads::sticks() const {
    PadSticks s;
    float leftPush = 0.0f;
    for (const Pad& pad : pads) {
        const StickPosition left{axis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX),
                                 axis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY)};
        const float push = std::hypot(left.x, left.y);
        if (push > leftPush) {
            leftPush = push;
            s.left = left;
        }
        const float roll = axis(pad.controller, SDL_CONTROLLER_AXIS_RIGHTX);
        if (std::fabs(roll) > std::fabs(s.roll)) s.roll = roll;
    }
    return s;
}

// Any pad holding the key is enough; 16383 is half of the trigger's 32767.
bool Gamepads::holds(Key key) const {
    for (const Pad& pad : pads) {
        switch (key) {
            case Key::W:
                if (SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerHalfway) {
                    return true;
                }
                break;
            case Key::S:
                if (SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerHalfway) {
                    return true;
                }
                break;
            case Key::Space:
                if (SDL_GameControllerGetButton(pad.controller, SDL_CONTROLLER_BUTTON_X) != 0) return true;
                break;
            default:
                break;
        }
    }
    return false;
}

void Gamepads::rumble(int strengthLow, int strengthHigh, int milliseconds) {
    // Strengths are clamped into SDL's 16-bit range and negative lengths become 0.
    const Uint16 low = Uint16(std::clamp(strengthLow, 0, 0xFFFF));
    const Uint16 high = Uint16(std::clamp(strengthHigh, 0, 0xFFFF));
    const Uint32 length = Uint32(std::max(milliseconds, 0));
    for (Pad& pad : pads) {
        if (SDL_GameControllerHasRumble(pad.controller) == SDL_TRUE) {
            SDL_GameControllerRumble(pad.controller, low, high, length);
        }
    }
}

std::vector<std::string> Gamepads::names() const {
    std::vector<std::string> names;
    for (const Pad& pad : pads) {
        const char* name = SDL_GameControllerName(pad.controller);
        // A pad with no name is listed as "Gamepad".
        names.push_back(name != nullptr ? name : "Gamepad");
    }
    return names;
}
