// The player's gamepads, through SDL's game-controller API: any pad SDL knows, or that
// SDL_GAMECONTROLLERCONFIG or a gamecontrollerdb.txt in the data folder maps, works as it
// is plugged in, at any moment. The pads answer the game as its mouse and keys do: their
// buttons as events (PadInput), their sticks, triggers and X as states the steering and
// the ship poll, and they rumble when the game asks.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "core/platform.h"
#include "core/stick.h"
#include "shell/event_handlers.h"

// What a pad's event asks of the game.
struct PadEvent {
    std::vector<PadInput> inputs;  // buttons pressed, the left stick pushed past halfway
    bool unplugged = false;        // a pad the game used has gone
};

class Gamepads {
public:
    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's pads with its own mappings and those of SDL_GAMECONTROLLERCONFIG, adds
    // the mappings of dataFolder/gamecontrollerdb.txt when there is one, and opens every
    // pad already plugged in. False, after a line that says why, when SDL has no pads to
    // offer: the game plays on with the mouse and keys. A mappings file that cannot be
    // read is told in a line and passed over.
    bool start(const std::string& dataFolder);
    void stop();

    // Takes the pads' own events (others give an empty answer): a pad plugged in is
    // opened, one unplugged closed.
    PadEvent handleEvent(const SDL_Event& event);

    // The sticks as the steering reads them, each axis -1 to 1. With several pads the one
    // pushed furthest counts.
    PadSticks sticks() const;
    // Whether a pad holds a key the ship polls: a trigger pressed past halfway is thrust
    // (the right one W, the left one S), X is the brake (Space).
    bool holds(Key key) const;
    // Every open pad that can, rumbles.
    void rumble(int strengthLow, int strengthHigh, int milliseconds);

    int count() const { return int(pads.size()); }
    // The open pads' names, for the settings window.
    std::vector<std::string> names() const;

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        // The left stick's way pushed past halfway on each axis: -1, 0 or 1.
        int pushedAcross = 0;
        int pushedDown = 0;
    };
    void open(int deviceIndex);
    Pad* find(SDL_JoystickID id);

    bool started = false;
    std::vector<Pad> pads;
};
