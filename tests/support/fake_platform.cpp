/*
 * Implements the recording note synthesiser and the install and removal of the fake platform.
 * RecordingNoteAllocator hands out channel numbers counting up from nextChannel and appends every
 * note, reset, dispose and volume call to its public containers, which tests read directly. Each
 * note is stamped with the seconds of the clock the FakePlatform constructor points it at. The
 * constructor installs the object with setPlatform, and the destructor removes it by passing null.
 */
#include "tests/support/fake_platform.h"

int RecordingNoteAllocator::stuffToneDescription(int instrument, ToneDescription& tone) {
    tone.instrument = instrument;
    return 0;
}

int RecordingNoteAllocator::newNoteChannel(const NoteRequest& request, NoteChannel& channel) {
    // When failChannels is set, the out channel is kNoChannel and -1 is returned, so no instrument
    // or live entry is recorded.
    if (failChannels) {
        channel = kNoChannel;
        return -1;
    }
    channel = nextChannel++;
    instrumentOf[channel] = request.tone.instrument;
    live.insert(channel);
    return 0;
}

void RecordingNoteAllocator::playNote(NoteChannel channel, int pitch, int velocity) {
    // While no clock is attached, every note is stamped at time 0.
    notes.push_back({channel, pitch, velocity, clock != nullptr ? *clock : 0.0});
}

void RecordingNoteAllocator::resetNoteChannel(NoteChannel channel) { resets.push_back(channel); }

void RecordingNoteAllocator::disposeNoteChannel(NoteChannel channel) {
    disposed.push_back(channel);
    live.erase(channel);
}

void RecordingNoteAllocator::setChannelVolume(NoteChannel channel, int percent) {
    volumes.push_back({channel, percent});
}

FakePlatform::FakePlatform() {
    synth.clock = &seconds;
    setPlatform(this);
}

FakePlatform::~FakePlatform() { setPlatform(nullptr); }
