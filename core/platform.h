// What the game asks of the computer it runs on: a clock, the keyboard, the cursor,
// the menu bar, a browser, a debug log, the GL window, a note synthesiser and the
// rumble of a gamepad.
// The shell provides the real one; tests install a fake.
#pragma once

#include <cstdint>
#include <string>

// Status codes: what a call that can fail returns.
constexpr int kNoError = 0;
constexpr int kParameterError = -50;

// Keys the ship polls at every update, named for their place on a US keyboard.
enum class Key { A, S, D, W, Space, Shift, Control };

// Four-character menu commands, as the menu bar sends them.
constexpr uint32_t fourCharCode(const char (&c)[5]) {
    return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
           uint32_t(uint8_t(c[3]));
}
constexpr uint32_t kCommandNewGame = fourCharCode("neww");
constexpr uint32_t kCommandContinue = fourCharCode("CONT");
constexpr uint32_t kCommandEndGame = fourCharCode("endg");
constexpr uint32_t kCommandInfo = fourCharCode("info");
constexpr uint32_t kCommandTimer = fourCharCode("gogo");
constexpr uint32_t kCommandCloseWindow = fourCharCode("clsw");
constexpr uint32_t kCommandKeys = fourCharCode("KEYS");
constexpr uint32_t kCommandMusic = fourCharCode("musi");
constexpr uint32_t kCommandSound = fourCharCode("snd ");
constexpr uint32_t kCommandDetail = fourCharCode("tail");
constexpr uint32_t kCommandInvert = fourCharCode("invt");
constexpr uint32_t kCommandClassicTiming = fourCharCode("clas");
constexpr uint32_t kCommandPauseWhenInactive = fourCharCode("inac");
constexpr uint32_t kCommandFullScreen = fourCharCode("fscr");
constexpr uint32_t kCommandGhosts = fourCharCode("ghst");
constexpr uint32_t kCommandWatch = fourCharCode("wtch");

constexpr int kGameMenu = 500;
constexpr int kSettingsMenu = 501;

// The note synthesiser: General MIDI instruments on channels of a few voices each.
struct ToneDescription {
    int32_t instrument = 0;
};

struct NoteRequest {
    uint8_t flags = 0;
    uint8_t reserved = 0;
    int16_t polyphony = 2;
    int32_t typicalPolyphony = 0x10000;  // 1.0 in 16.16 fixed point
    ToneDescription tone;
};

using NoteChannel = int32_t;
constexpr NoteChannel kNoChannel = -1;

class NoteAllocator {
public:
    virtual ~NoteAllocator() = default;
    virtual int stuffToneDescription(int instrument, ToneDescription& tone) = 0;
    virtual int newNoteChannel(const NoteRequest& request, NoteChannel& channel) = 0;
    // Velocity 0 stops the note.
    virtual void playNote(NoteChannel channel, int pitch, int velocity) = 0;
    virtual void resetNoteChannel(NoteChannel channel) = 0;
    virtual void disposeNoteChannel(NoteChannel channel) = 0;
    // How loud the channel's notes sound, those ringing now included: 100 percent as
    // played, 0 silent. A synthesiser that cannot change it plays everything as played.
    virtual void setChannelVolume(NoteChannel channel, int percent) {
        (void)channel;
        (void)percent;
    }
};

class Platform {
public:
    virtual ~Platform() = default;

    // Monotonic clock in microseconds.
    virtual uint64_t nowMicroseconds() = 0;
    virtual bool isKeyDown(Key key) = 0;
    // The keyboard's name for a key by its number (core/bindings.h); empty when unknown.
    virtual std::string keyName(int32_t key) {
        (void)key;
        return {};
    }

    // Cursor; coordinates are those the click handlers receive (the game drawing area's).
    virtual void hideCursor() = 0;
    virtual void showCursor() = 0;
    // True when the move will reach the game as a mouse motion of its own, which the
    // steering must then drop; false when it will not (the cursor did not really move,
    // or the platform keeps the echo to itself).
    virtual bool moveCursor(int x, int y) = 0;

    // Menu bar. hasMenu tells whether a menu of that number exists.
    virtual bool hasMenu(int menu) = 0;
    virtual void setCommandEnabled(uint32_t command, bool enabled) = 0;
    virtual void setMenuItemEnabled(int menu, int item, bool enabled) = 0;
    virtual void setMenuItemChecked(int menu, int item, bool checked) = 0;
    // Every item sending the command.
    virtual void setCommandChecked(uint32_t command, bool checked) = 0;

    virtual void openUrl(const char* address) = 0;
    virtual void debugOutput(const char* line) = 0;
    virtual void quit() = 0;
    virtual void requestRedraw() = 0;

    // The GL window: make its context current (false when there is none), show the
    // finished frame.
    virtual bool makeGlCurrent() = 0;
    virtual void swapBuffers() = 0;
    // The window system's own words for its last failure, taken once (and forgotten);
    // empty when it gave none.
    virtual std::string takeWindowSystemError() { return {}; }

    // The note synthesiser; null when no allocator can be opened.
    virtual NoteAllocator* openNoteAllocator() = 0;
    virtual void closeNoteAllocator(NoteAllocator* allocator) = 0;

    // Shakes the player's gamepads, where they can: the low (heavy) and high (light)
    // motors at strengths from 0 to 65535, for that long. Without a pad nothing happens.
    virtual void rumble(int strengthLow, int strengthHigh, int milliseconds) {
        (void)strengthLow;
        (void)strengthHigh;
        (void)milliseconds;
    }
};

// A machine with no window, keys, menus or sound: every request is taken and nothing
// happens. Its clock is the monotonic one. Headless machines (replays, the pilot of the
// tools) start from it and answer only what they have.
class QuietPlatform : public Platform {
public:
    uint64_t nowMicroseconds() override;
    bool isKeyDown(Key) override { return false; }
    void hideCursor() override {}
    void showCursor() override {}
    bool moveCursor(int, int) override { return false; }
    bool hasMenu(int) override { return false; }
    void setCommandEnabled(uint32_t, bool) override {}
    void setMenuItemEnabled(int, int, bool) override {}
    void setMenuItemChecked(int, int, bool) override {}
    void setCommandChecked(uint32_t, bool) override {}
    void openUrl(const char*) override {}
    void debugOutput(const char*) override {}
    void quit() override {}
    void requestRedraw() override {}
    bool makeGlCurrent() override { return false; }
    void swapBuffers() override {}
    NoteAllocator* openNoteAllocator() override { return nullptr; }
    void closeNoteAllocator(NoteAllocator*) override {}
};

// The program's platform. Until one is installed a quiet stand-in answers (no keys,
// no sound, nothing to draw into).
Platform& platform();
void setPlatform(Platform* p);
