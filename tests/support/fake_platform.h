// A platform for tests: a clock the test sets, keys it holds down, and a note
// synthesiser that records every call. Installed for the lifetime of the object.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/platform.h"

// One playNote call. A velocity of 0 marks a note stop, which is how the tests tell starts from
// stops.
struct NoteEvent {
    NoteChannel channel;
    int pitch;
    int velocity;
    double time;  // the fake clock's seconds when the call came
};

// Records every synthesiser call in public containers that tests inspect and clear between cases,
// and makes no sound.
class RecordingNoteAllocator : public NoteAllocator {
public:
    int stuffToneDescription(int instrument, ToneDescription& tone) override;
    int newNoteChannel(const NoteRequest& request, NoteChannel& channel) override;
    void playNote(NoteChannel channel, int pitch, int velocity) override;
    void resetNoteChannel(NoteChannel channel) override;
    void disposeNoteChannel(NoteChannel channel) override;
    void setChannelVolume(NoteChannel channel, int percent) override;

    // Points at FakePlatform::seconds once the platform's constructor has run.
    double* clock = nullptr;
    // Makes newNoteChannel fail, so the silent path without a channel can be tested.
    bool failChannels = false;
    std::vector<NoteEvent> notes;
    std::vector<NoteChannel> resets;
    std::vector<NoteChannel> disposed;
    std::vector<std::pair<NoteChannel, int>> volumes;  // every volume set, in order
    // Holds the instrument taken from each request's tone, keyed by channel.
    std::map<NoteChannel, int> instrumentOf;
    // Holds the channels that have been made and not yet disposed.
    std::set<NoteChannel> live;
    // Channels are numbered from 1 and never reused, so the first sound made gets channel 1.
    NoteChannel nextChannel = 1;
};

class FakePlatform : public Platform {
public:
    FakePlatform();
    ~FakePlatform() override;

    uint64_t nowMicroseconds() override { return now; }
    bool isKeyDown(Key key) override { return keys.count(key) != 0; }
    std::string keyName(int32_t key) override { return key == 19 ? "P" : ""; }
    void hideCursor() override { cursorHidden = true; }
    void showCursor() override { cursorHidden = false; }
    // Records the target position and counts calls. Whether the move reports success is set by
    // cursorMovesEcho.
    bool moveCursor(int x, int y) override {
        cursorX = x;
        cursorY = y;
        ++cursorMoves;
        return cursorMovesEcho;
    }
    bool hasMenu(int menu) override { return menusExist && (menu == kGameMenu || menu == kSettingsMenu); }
    void setCommandEnabled(uint32_t command, bool enabled) override { commandEnabled[command] = enabled; }
    void setMenuItemEnabled(int menu, int item, bool enabled) override { itemEnabled[{menu, item}] = enabled; }
    void setMenuItemChecked(int menu, int item, bool checked) override { itemChecked[{menu, item}] = checked; }
    void setCommandChecked(uint32_t command, bool checked) override { commandChecked[command] = checked; }
    void openUrl(const char* address) override { openedUrls.push_back(address); }
    void debugOutput(const char* line) override { debugLines.push_back(line); }
    void quit() override { quitRequested = true; }
    void requestRedraw() override { ++redraws; }
    bool makeGlCurrent() override {
        ++glMakeCurrentCalls;
        return glAvailable;
    }
    void swapBuffers() override { ++swaps; }
    // Swapping hands the stored error to the caller and leaves the field empty, so a second call
    // returns "".
    std::string takeWindowSystemError() override {
        std::string taken;
        taken.swap(windowSystemError);
        return taken;
    }
    // Returns null while soundAvailable is false. Closing does nothing, and synth stays owned by
    // this object.
    NoteAllocator* openNoteAllocator() override { return soundAvailable ? &synth : nullptr; }
    void closeNoteAllocator(NoteAllocator*) override {}
    void rumble(int strengthLow, int strengthHigh, int milliseconds) override {
        rumbles.push_back({strengthLow, strengthHigh, milliseconds});
    }

    // Derives now from the running double total, rounded to the nearest microsecond, so per-step
    // rounding never piles up. For example, one 1/128 s step gives 0.0078125 s and now = 7813.
    void advanceSeconds(double s) {
        seconds += s;
        now = uint64_t(seconds * 1e6 + 0.5);
    }

    uint64_t now = 0;
    double seconds = 0.0;
    std::set<Key> keys;
    bool cursorHidden = false;
    int cursorX = 0, cursorY = 0, cursorMoves = 0;
    // Whether a cursor move comes back as a motion (a warped cursor), or not (endless
    // relative motion, where the cursor never really moves).
    bool cursorMovesEcho = true;
    bool menusExist = true;
    std::map<uint32_t, bool> commandEnabled;
    std::map<std::pair<int, int>, bool> itemEnabled;
    std::map<std::pair<int, int>, bool> itemChecked;
    std::map<uint32_t, bool> commandChecked;
    std::vector<std::string> openedUrls;
    std::vector<std::string> debugLines;
    bool quitRequested = false;
    int redraws = 0;
    bool glAvailable = false;
    int glMakeCurrentCalls = 0;  // each frame drawing asks for the context first
    std::string windowSystemError;
    int swaps = 0;
    bool soundAvailable = true;
    RecordingNoteAllocator synth;
    struct Rumble {
        int low, high, milliseconds;
        // The defaulted equality lets tests compare whole rumble vectors.
        bool operator==(const Rumble&) const = default;
    };
    std::vector<Rumble> rumbles;
};
