// A silent platform for the fuzz targets: a synthesiser that takes every channel.
#pragma once

#include "core/platform.h"

class FuzzPlatform : public Platform {
    class Silent : public NoteAllocator {
    public:
        int stuffToneDescription(int instrument, ToneDescription& tone) override {
            tone.instrument = instrument;
            return 0;
        }
        int newNoteChannel(const NoteRequest&, NoteChannel& channel) override {
            channel = 1;
            return 0;
        }
        void playNote(NoteChannel, int, int) override {}
        void resetNoteChannel(NoteChannel) override {}
        void disposeNoteChannel(NoteChannel) override {}
    };

public:
    FuzzPlatform() { setPlatform(this); }
    uint64_t nowMicroseconds() override { return 0; }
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
    NoteAllocator* openNoteAllocator() override { return &silent; }
    void closeNoteAllocator(NoteAllocator*) override {}

private:
    Silent silent;
};
