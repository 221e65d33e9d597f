// The game's note synthesiser: FluidSynth playing a General MIDI soundfont, one
// two-voice channel for every sound that is playing. The soundfont loads on a worker
// thread so the first frame never waits for it; until it is in, channels exist but
// stay silent.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include <fluidsynth/types.h>

#include "core/platform.h"

class FluidNoteAllocator : public NoteAllocator {
public:
    // Far more than General MIDI's 16: every live sound object gets a channel of its own.
    static constexpr int kChannelCount = 256;
    static constexpr int kSampleRate = 44100;
    // Notes a channel sounds at once; a further note stops the oldest.
    static constexpr int kNotesPerChannel = 2;

    // The soundfont to play: $ZARVIK_SOUNDFONT when it is set, otherwise the first
    // General MIDI soundfont found in the usual Debian folders; empty when there is none.
    static std::string findSoundfont();

    // Starts loading the soundfont in the background. Null when the file cannot be read.
    static std::unique_ptr<FluidNoteAllocator> create(const std::string& soundfontPath,
                                                      int sampleRate = kSampleRate);
    ~FluidNoteAllocator() override;
    FluidNoteAllocator(const FluidNoteAllocator&) = delete;
    FluidNoteAllocator& operator=(const FluidNoteAllocator&) = delete;

    // Instrument numbers 1 to 128 are the General MIDI programs; a few sounds of the
    // game use numbers above that (see the table in the .cpp). Others give -50 and a piano.
    int stuffToneDescription(int instrument, ToneDescription& tone) override;
    // Fails (non-zero) when every channel is taken; a playing sound never loses its channel.
    int newNoteChannel(const NoteRequest& request, NoteChannel& channel) override;
    void playNote(NoteChannel channel, int pitch, int velocity) override;
    // Every note of the channel falls silent at once.
    void resetNoteChannel(NoteChannel channel) override;
    void disposeNoteChannel(NoteChannel channel) override;
    // Attenuates every voice of the channel: half the volume is a quarter of the energy.
    void setChannelVolume(NoteChannel channel, int percent) override;

    // Fills frames of interleaved stereo samples; silence until the soundfont is in.
    // Called from the audio thread while the main thread plays notes.
    void render(float* interleavedStereo, int frames);

    bool isLoaded() const { return loaded_.load(std::memory_order_acquire); }
    // The soundfont turned out to be unusable; the synthesiser stays silent for good.
    bool hasFailed() const { return failed_.load(std::memory_order_acquire); }
    // Blocks until loading is over; true when the soundfont is in.
    bool waitUntilLoaded();
    // Seconds the worker needed to build the synthesiser and load the soundfont.
    double loadSeconds() const { return loadSeconds_; }
    int channelsInUse() const;

private:
    FluidNoteAllocator(std::string soundfontPath, int sampleRate);
    void load();
    // Gives a channel its instrument once the synthesiser is there; false before that.
    bool prepare(NoteChannel channel);
    void mute(NoteChannel channel);
    void applyVolume(NoteChannel channel);
    bool validChannel(NoteChannel channel) const { return channel >= 0 && channel < kChannelCount; }

    struct ChannelState {
        bool inUse = false;
        bool prepared = false;  // the instrument has been selected on the synthesiser
        bool muted = false;     // silenced by a reset; cleared by the next note
        int bank = 0;
        int program = 0;
        int keyShift = 0;
        int soundingCount = 0;
        int volume = 100;  // percent
        std::array<int, kNotesPerChannel> sounding{};  // pitches as played, oldest first
    };

    const std::string soundfontPath_;
    const int sampleRate_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int soundfontId_ = -1;
    double loadSeconds_ = 0.0;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> failed_{false};
    std::thread loader_;
    // Touched only by the main thread.
    std::array<ChannelState, kChannelCount> channels_{};
    NoteChannel lastChannel_ = kChannelCount - 1;
};
