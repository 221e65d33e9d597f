// FluidSynth behind the game's note-synthesiser seam. The main thread starts and stops
// notes, the audio thread renders; FluidSynth's own API is safe for that, and the
// channel bookkeeping here belongs to the main thread alone.
#include "sound/fluid_note_allocator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fluidsynth.h>

#include "core/files.h"

namespace {

// Where Debian's soundfont packages put their files. TimGM6mb comes first: it is small
// and loads quickly; the others are the generic names the packages install.
const char* const kSoundfontCandidates[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default-GM.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf3/FluidR3_GM.sf3",
};

constexpr int kFirstGmInstrument = 1;
constexpr int kLastGmInstrument = 128;
constexpr int kNoFreeChannel = -1;
constexpr int kMelodicBank = 0;

// The game's sounds above the General MIDI range, and the General MIDI program
// (numbered 1 to 128, like the instruments) that stands in for each. keyShift moves
// the written pitch so the sound sits where it should.
struct ExtraInstrument {
    int instrument;
    int gmProgram;
    int keyShift;
    const char* sound;
};
const ExtraInstrument kExtraInstruments[] = {
    // A metallic clank as a gate shuts.
    {250, 114, 0, "gate locked: Agogo"},
    // A falling electronic thump as a mine leaves the ship or a turret.
    {511, 119, 0, "mine dropped, turret launch: Synth Drum"},
    // A bang that dies away over the note's two seconds.
    {512, 128, 0, "explosions: Gunshot"},
    // Surf noise an octave down is a long low roar.
    {638, 123, -12, "ship lost rumble: Seashore"},
};

// Unknown instruments still sound, as a piano.
constexpr int kFallbackGmProgram = 1;

// A channel's volume is an attenuation of its voices in centibels: a percentage p of the
// amplitude is 200 log10(100 / p). Silence is FluidSynth's deepest attenuation, 144 dB.
constexpr double kCentibelsPerDecadeOfAmplitude = 200.0;
constexpr double kSilentCentibels = 1440.0;
constexpr int kFullVolume = 100;

double attenuationOf(int percent) {
    if (percent <= 0) return kSilentCentibels;
    return kCentibelsPerDecadeOfAmplitude * std::log10(double(kFullVolume) / double(percent));
}

constexpr int kControlVolume = 7;
constexpr int kDefaultVolume = 100;
constexpr int kMaxVelocity = 127;
constexpr int kLowestKey = 0;
constexpr int kHighestKey = 127;

// The soundfont's voices are quiet at FluidSynth's default gain; this leaves room for a
// dozen sounds at once before the sum clips.
constexpr double kGain = 0.5;
// Voices for all channels together. A note takes one or two, and FluidSynth cannot free
// a voice for a note struck in the same moment as it: when a swarm of homing mines
// explodes at once, every channel's notes must find a voice of their own.
constexpr int kVoicesPerNote = 2;
constexpr int kVoices = FluidNoteAllocator::kChannelCount * FluidNoteAllocator::kNotesPerChannel * kVoicesPerNote;

const ExtraInstrument* findExtra(int instrument) {
    for (const auto& extra : kExtraInstruments) {
        if (extra.instrument == instrument) return &extra;
    }
    return nullptr;
}

void silenceFluidDebugLog() {
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
}

}  // namespace

std::string FluidNoteAllocator::findSoundfont() {
    // An explicit choice is kept even when it cannot be read: the player asked for it.
    if (const char* chosen = std::getenv("ZARVIK_SOUNDFONT"); chosen != nullptr && chosen[0] != '\0') {
        return isReadableFile(chosen) ? std::string(chosen) : std::string();
    }
    for (const char* candidate : kSoundfontCandidates) {
        if (isReadableFile(candidate)) return candidate;
    }
    return {};
}

std::unique_ptr<FluidNoteAllocator> FluidNoteAllocator::create(const std::string& soundfontPath, int sampleRate) {
    if (!isReadableFile(soundfontPath) || sampleRate <= 0) return nullptr;
    std::unique_ptr<FluidNoteAllocator> allocator(new FluidNoteAllocator(soundfontPath, sampleRate));
    allocator->loader_ = std::thread([a = allocator.get()] { a->load(); });
    return allocator;
}

FluidNoteAllocator::FluidNoteAllocator(std::string soundfontPath, int sampleRate)
    : soundfontPath_(std::move(soundfontPath)), sampleRate_(sampleRate) {}

FluidNoteAllocator::~FluidNoteAllocator() {
    if (loader_.joinable()) loader_.join();
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
}

void FluidNoteAllocator::load() {
    const auto start = std::chrono::steady_clock::now();
    silenceFluidDebugLog();
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) {
        failed_.store(true, std::memory_order_release);
        return;
    }
    fluid_settings_setint(settings, "synth.midi-channels", kChannelCount);
    fluid_settings_setint(settings, "synth.polyphony", kVoices);
    fluid_settings_setnum(settings, "synth.sample-rate", double(sampleRate_));
    fluid_settings_setnum(settings, "synth.gain", kGain);
    // Effects are short and dry; a reverb tail would blur them and outlive the sound.
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.threadsafe-api", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    // Checked first: handing FluidSynth something else sends it through its other
    // loaders, which fill the terminal with complaints. The game says it in its own line.
    bool isSoundfont = fluid_is_soundfont(soundfontPath_.c_str()) != 0;
    int id = synth != nullptr && isSoundfont ? fluid_synth_sfload(synth, soundfontPath_.c_str(), 0) : FLUID_FAILED;
    if (id == FLUID_FAILED) {
        if (synth != nullptr) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        failed_.store(true, std::memory_order_release);
        return;
    }
    settings_ = settings;
    synth_ = synth;
    soundfontId_ = id;
    loadSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    loaded_.store(true, std::memory_order_release);
}

bool FluidNoteAllocator::waitUntilLoaded() {
    if (loader_.joinable()) loader_.join();
    return isLoaded();
}

int FluidNoteAllocator::channelsInUse() const {
    return int(std::count_if(channels_.begin(), channels_.end(), [](const ChannelState& c) { return c.inUse; }));
}

int FluidNoteAllocator::stuffToneDescription(int instrument, ToneDescription& tone) {
    tone.instrument = instrument;
    bool known = (instrument >= kFirstGmInstrument && instrument <= kLastGmInstrument) || findExtra(instrument) != nullptr;
    return known ? 0 : kParameterError;
}

int FluidNoteAllocator::newNoteChannel(const NoteRequest& request, NoteChannel& channel) {
    channel = kNoChannel;
    // Taken in turn, so a freed channel rests as long as possible before its next owner
    // and what it still plays can fade out.
    ChannelState* slot = nullptr;
    for (int i = 1; i <= kChannelCount && slot == nullptr; ++i) {
        int candidate = (lastChannel_ + i) % kChannelCount;
        if (!channels_[size_t(candidate)].inUse) slot = &channels_[size_t(candidate)];
    }
    if (slot == nullptr) return kNoFreeChannel;

    int instrument = request.tone.instrument;
    int gmProgram = kFallbackGmProgram;
    int keyShift = 0;
    if (instrument >= kFirstGmInstrument && instrument <= kLastGmInstrument) {
        gmProgram = instrument;
    } else if (const ExtraInstrument* extra = findExtra(instrument)) {
        gmProgram = extra->gmProgram;
        keyShift = extra->keyShift;
    }
    *slot = ChannelState{};
    slot->inUse = true;
    slot->bank = kMelodicBank;
    slot->program = gmProgram - 1;
    slot->keyShift = keyShift;
    channel = NoteChannel(slot - channels_.data());
    lastChannel_ = channel;
    prepare(channel);
    return 0;
}

bool FluidNoteAllocator::prepare(NoteChannel channel) {
    if (!isLoaded()) return false;
    ChannelState& state = channels_[size_t(channel)];
    if (!state.prepared) {
        // A channel may have sounded for an earlier owner: start it from scratch.
        fluid_synth_all_sounds_off(synth_, channel);
        fluid_synth_set_channel_type(synth_, channel, CHANNEL_TYPE_MELODIC);
        fluid_synth_program_select(synth_, channel, unsigned(soundfontId_), state.bank, state.program);
        fluid_synth_cc(synth_, channel, kControlVolume, kDefaultVolume);
        state.prepared = true;
        state.muted = false;
        // Set whatever the volume, so no attenuation of an earlier owner stays behind.
        applyVolume(channel);
    }
    return true;
}

void FluidNoteAllocator::applyVolume(NoteChannel channel) {
    fluid_synth_set_gen(synth_, channel, GEN_ATTENUATION, float(attenuationOf(channels_[size_t(channel)].volume)));
}

void FluidNoteAllocator::setChannelVolume(NoteChannel channel, int percent) {
    if (!validChannel(channel) || !channels_[size_t(channel)].inUse) return;
    ChannelState& state = channels_[size_t(channel)];
    state.volume = std::clamp(percent, 0, kFullVolume);
    // Before the soundfont is in, the volume waits for the channel to be prepared.
    if (state.prepared && isLoaded()) applyVolume(channel);
}

void FluidNoteAllocator::playNote(NoteChannel channel, int pitch, int velocity) {
    if (!validChannel(channel) || !channels_[size_t(channel)].inUse || !prepare(channel)) return;
    ChannelState& state = channels_[size_t(channel)];
    int key = pitch + state.keyShift;
    if (key < kLowestKey || key > kHighestKey) return;
    auto begin = state.sounding.begin();
    auto end = begin + state.soundingCount;
    auto found = std::find(begin, end, pitch);
    if (found != end) {
        // The same pitch again replaces the note (FluidSynth releases it, too).
        std::copy(found + 1, end, found);
        --state.soundingCount;
    }
    if (velocity <= 0) {
        fluid_synth_noteoff(synth_, channel, key);
        return;
    }
    if (state.muted) {
        // What still rings after the reset is inaudible; clear it before unmuting.
        fluid_synth_all_sounds_off(synth_, channel);
        fluid_synth_cc(synth_, channel, kControlVolume, kDefaultVolume);
        state.muted = false;
    }
    if (state.soundingCount == kNotesPerChannel) {
        fluid_synth_noteoff(synth_, channel, state.sounding[0] + state.keyShift);
        std::copy(state.sounding.begin() + 1, state.sounding.end(), state.sounding.begin());
        --state.soundingCount;
    }
    state.sounding[size_t(state.soundingCount++)] = pitch;
    fluid_synth_noteon(synth_, channel, key, std::min(velocity, kMaxVelocity));
}

void FluidNoteAllocator::mute(NoteChannel channel) {
    ChannelState& state = channels_[size_t(channel)];
    // Releasing notes would ring on for up to a second; a pause must be quiet at once.
    // The volume falls to zero within one of FluidSynth's 64-sample blocks, so there is
    // no click, and the silent remains are cleared by the channel's next note.
    fluid_synth_all_notes_off(synth_, channel);
    fluid_synth_cc(synth_, channel, kControlVolume, 0);
    state.muted = true;
    state.soundingCount = 0;
}

void FluidNoteAllocator::resetNoteChannel(NoteChannel channel) {
    if (!validChannel(channel) || !channels_[size_t(channel)].inUse || !prepare(channel)) return;
    mute(channel);
}

void FluidNoteAllocator::disposeNoteChannel(NoteChannel channel) {
    if (!validChannel(channel) || !channels_[size_t(channel)].inUse) return;
    ChannelState& state = channels_[size_t(channel)];
    if (state.prepared && isLoaded() && !state.muted) mute(channel);
    state = ChannelState{};
}

void FluidNoteAllocator::render(float* interleavedStereo, int frames) {
    if (interleavedStereo == nullptr || frames <= 0) return;
    if (!isLoaded()) {
        std::memset(interleavedStereo, 0, sizeof(float) * 2 * size_t(frames));
        return;
    }
    fluid_synth_write_float(synth_, frames, interleavedStereo, 0, 2, interleavedStereo, 1, 2);
}
