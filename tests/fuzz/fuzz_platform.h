// A silent platform for the fuzz targets: a synthesiser that takes every channel.
#pragma once

#include "core/platform.h"

class FuzzPlatform : public QuietPlatform {
    // Silent returns 0 from each call, fills every tone with the asked-for instrument, gives
    // channel 1 to every note request, and ignores playing, resetting and disposing.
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
    // Registers itself through setPlatform when built.
    FuzzPlatform() { setPlatform(this); }
    // The clock reads 0 on every call, so no time ever passes.
    uint64_t nowMicroseconds() override { return 0; }
    NoteAllocator* openNoteAllocator() override { return &silent; }

private:
    Silent silent;
};
