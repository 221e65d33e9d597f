// A gamepad made by SDL itself (its virtual joystick), so pad tests need no hardware: a
// standard game controller by default, or a plain joystick SDL knows no mapping for.
// It rumbles into a list of what it was asked.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

class VirtualPad {
public:
    struct Rumble {
        Uint16 low, high;
    };

    // A pad of the standard layout; with plain set, a joystick of four axes and four
    // buttons that only a mapping makes a game controller.
    explicit VirtualPad(bool plain = false);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Plugs the pad in (SDL's joysticks must be started); false with the reason on failure.
    bool attach();
    // Unplugs it.
    void detach();
    bool attached() const { return joystick_ != nullptr; }
    // SDL's identity of the plain joystick, for a mapping that names it.
    static std::string plainGuid();

    // A stick axis from -1 to 1; a trigger from 0 (released) to 1 (pressed in full).
    void setAxis(SDL_GameControllerAxis axis, float value);
    void setTrigger(SDL_GameControllerAxis trigger, float pressed);
    void setButton(SDL_GameControllerButton button, bool down);

    // Every rumble asked of the pad, the stops SDL sends when one has run its time included.
    std::vector<Rumble> rumbles;
    // The rumbles that shook the pad, stops left out.
    std::vector<Rumble> pulses() const;

private:
    static int rumbleInto(void* self, Uint16 low, Uint16 high);
    bool plain_;
    int deviceIndex_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};
