/*
 * Builds SDL virtual joysticks, plugs them in and out, and sets their axes and buttons. Each set
 * call runs SDL_JoystickUpdate, so the new value is seen at once. attach gives SDL the pad as
 * userdata, so rumbleInto appends every rumble request to rumbles, and pulses then leaves out the
 * zero stops. detach closes the joystick and finds its device again by instance ID before
 * unplugging it.
 */
#include "tests/support/virtual_pad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr char kPlainName[] = "Zarvik Test Stick";
constexpr Uint16 kPlainVendor = 0x1234;
constexpr Uint16 kPlainProduct = 0x5678;
constexpr int kPlainAxes = 4;
constexpr int kPlainButtons = 4;

// The plain pad has a fixed name, vendor and product, the same for every plain pad made. The other
// kind is SDL's game controller type, with the standard axis and button counts.
SDL_VirtualJoystickDesc description(bool plain) {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    if (plain) {
        d.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        d.name = kPlainName;
        d.vendor_id = kPlainVendor;
        d.product_id = kPlainProduct;
        d.naxes = kPlainAxes;
        d.nbuttons = kPlainButtons;
    } else {
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    }
    return d;
}

}  // namespace

VirtualPad::VirtualPad(bool plain) : plain_(plain) {}

VirtualPad::~VirtualPad() { detach(); }

bool VirtualPad::attach() {
    // Attaching an attached pad does nothing and reports success.
    if (attached()) return true;
    SDL_VirtualJoystickDesc d = description(plain_);
    d.userdata = this;
    d.Rumble = rumbleInto;
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&d);
    if (deviceIndex_ < 0) {
        std::printf("cannot attach a virtual pad: %s\n", SDL_GetError());
        return false;
    }
    joystick_ = SDL_JoystickOpen(deviceIndex_);
    if (joystick_ == nullptr) {
        std::printf("cannot open the virtual pad: %s\n", SDL_GetError());
        // If the device can't be opened it is unplugged again, so a failed attach leaves no pad
        // behind.
        SDL_JoystickDetachVirtual(deviceIndex_);
        return false;
    }
    return true;
}

void VirtualPad::detach() {
    if (!attached()) return;
    // The device's index may have moved as other pads came and went: look it up again.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
}

std::string VirtualPad::plainGuid() {
    // The probe is a temporary plain pad that its destructor unplugs on return. If it can't
    // attach, the result is an empty string.
    VirtualPad probe(true);
    if (!probe.attach()) return {};
    char text[64] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(probe.joystick_), text, sizeof text);
    return text;
}

void VirtualPad::setAxis(SDL_GameControllerAxis axis, float value) {
    if (!attached()) return;
    const float v = std::clamp(value, -1.0f, 1.0f);
    // Rounds half away from zero: -1 gives -32767, 1 gives 32767, and 0.5 gives 16383.5, which
    // becomes 16384.
    SDL_JoystickSetVirtualAxis(joystick_, axis, Sint16(std::lround(v * 32767.0f)));
    SDL_JoystickUpdate();
}

void VirtualPad::setTrigger(SDL_GameControllerAxis trigger, float pressed) {
    if (!attached()) return;
    // The raw axis runs over the whole range; SDL maps it onto 0 ... 32767 for a trigger.
    const float p = std::clamp(pressed, 0.0f, 1.0f);
    // Worked numbers: 0 gives -32768, 1 gives 32767, and 0.5 gives 32767.5 - 32768 = -0.5, which
    // lround makes -1.
    SDL_JoystickSetVirtualAxis(joystick_, trigger, Sint16(std::lround(p * 65535.0f - 32768.0f)));
    SDL_JoystickUpdate();
}

void VirtualPad::setButton(SDL_GameControllerButton button, bool down) {
    if (!attached()) return;
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    SDL_JoystickUpdate();
}

std::vector<VirtualPad::Rumble> VirtualPad::pulses() const {
    std::vector<Rumble> shaking;
    for (const Rumble& r : rumbles) {
        // A request of zero on both motors is a stop, not a shake.
        if (r.low != 0 || r.high != 0) shaking.push_back(r);
    }
    return shaking;
}

int VirtualPad::rumbleInto(void* self, Uint16 low, Uint16 high) {
    // Returning 0 tells SDL the rumble succeeded.
    static_cast<VirtualPad*>(self)->rumbles.push_back({low, high});
    return 0;
}
