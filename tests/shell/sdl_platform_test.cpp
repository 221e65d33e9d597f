/*
 * Tests isKeyHeld, which reads an SDL keyboard state array through KeyBindings to tell whether one
 * of the ship's keys is down. Each case clears an array of SDL_NUM_SCANCODES entries, sets its
 * chosen scancodes to 1 and asks about one Key.
 */
#include "shell/sdl_platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct HeldCase {
    // Scancodes set to 1 in the state array for the case.
    std::vector<int> held;  // scancodes down
    Key key;
    bool down;
};

// The ship polls its keys through the player's bindings: with the defaults the keys of
// old, rebound the new key and never the old one.
TEST(IsKeyHeld, TheShipsKeysAreTheBoundKeys) {
    // Shift and Control are held by either the left or the right key. An arrow key does not count
    // for W under the default bindings.
    const HeldCase kDefaults[] = {
        {{SDL_SCANCODE_W}, Key::W, true},
        {{SDL_SCANCODE_S}, Key::S, true},
        {{SDL_SCANCODE_A}, Key::A, true},
        {{SDL_SCANCODE_D}, Key::D, true},
        {{SDL_SCANCODE_SPACE}, Key::Space, true},
        {{SDL_SCANCODE_LSHIFT}, Key::Shift, true},
        {{SDL_SCANCODE_RSHIFT}, Key::Shift, true},
        {{SDL_SCANCODE_LCTRL}, Key::Control, true},
        {{SDL_SCANCODE_RCTRL}, Key::Control, true},
        {{SDL_SCANCODE_W}, Key::S, false},
        {{}, Key::W, false},
        {{SDL_SCANCODE_UP}, Key::W, false},
    };
    std::vector<Uint8> state(SDL_NUM_SCANCODES);
    const KeyBindings defaults;
    for (const auto& c : kDefaults) {
        // The array is reused, so it is cleared before each case.
        std::fill(state.begin(), state.end(), 0);
        for (int k : c.held) state[size_t(k)] = 1;
        EXPECT_EQ(isKeyHeld(state.data(), int(state.size()), c.key, defaults), c.down) << int(c.key);
    }

    KeyBindings rebound;
    // Each binding must be accepted before the cases rely on it.
    ASSERT_EQ(bindKey(rebound, KeyAction::RadarWider, SDL_SCANCODE_PAGEUP).refusal, BindingRefusal::None);
    ASSERT_EQ(bindKey(rebound, KeyAction::ThrustForward, SDL_SCANCODE_UP).refusal, BindingRefusal::None);
    ASSERT_EQ(bindKey(rebound, KeyAction::Brake, SDL_SCANCODE_B).refusal, BindingRefusal::None);
    // Under the new bindings only the new key counts: W no longer holds Key::W. S keeps its
    // default because its action was not rebound.
    const HeldCase kRebound[] = {
        {{SDL_SCANCODE_UP}, Key::W, true},
        {{SDL_SCANCODE_W}, Key::W, false},
        {{SDL_SCANCODE_B}, Key::Space, true},
        {{SDL_SCANCODE_SPACE}, Key::Space, false},
        {{SDL_SCANCODE_S}, Key::S, true},
    };
    for (const auto& c : kRebound) {
        std::fill(state.begin(), state.end(), 0);
        for (int k : c.held) state[size_t(k)] = 1;
        EXPECT_EQ(isKeyHeld(state.data(), int(state.size()), c.key, rebound), c.down) << int(c.key);
    }
}

TEST(IsKeyHeld, AKeyPastTheEndOfTheStateIsNotHeld) {
    std::vector<Uint8> state(SDL_NUM_SCANCODES, 1);
    KeyBindings b;
    ASSERT_EQ(bindKey(b, KeyAction::ThrustForward, kLastBindableKey).refusal, BindingRefusal::None);
    // With the full array, the entry at kLastBindableKey is read and is 1.
    EXPECT_TRUE(isKeyHeld(state.data(), int(state.size()), Key::W, b));
    // A keyboard state shorter than the bound key's number is read no further than its end.
    EXPECT_FALSE(isKeyHeld(state.data(), kLastBindableKey, Key::W, b));
    // A null state with length 0 holds no key.
    EXPECT_FALSE(isKeyHeld(nullptr, 0, Key::W, b));
}

}  // namespace
