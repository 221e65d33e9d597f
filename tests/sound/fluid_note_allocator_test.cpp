// The real synthesiser, heard offline: sounds are stepped like the game steps them and
// the samples rendered after each step are examined for energy, silence and pitch.
#include "sound/fluid_note_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fluidsynth.h>

#include "core/settings.h"
#include "objects/homing_mine.h"
#include "sound/music.h"
#include "tests/support/fake_platform.h"
#include "tests/support/probe_object.h"
#include "world/world.h"

namespace {

constexpr double kStep = 1.0 / 128;
constexpr int kRate = FluidNoteAllocator::kSampleRate;
constexpr int kAudioBuffer = 512;
// A sounding note renders an RMS of about 0.01; silence is far below any of it.
constexpr double kAudible = 1e-3;
constexpr double kSilent = 1e-4;

double midiFrequency(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

// A test platform whose note synthesiser is the real one.
class SynthPlatform : public FakePlatform {
public:
    explicit SynthPlatform(FluidNoteAllocator* synth) : synth_(synth) {}
    NoteAllocator* openNoteAllocator() override { return synth_; }

private:
    FluidNoteAllocator* synth_;
};

// Runs the World at the game's step and keeps what the synthesiser plays in step with
// it: after every update exactly the frames for the time that has passed are rendered.
class Listener {
public:
    Listener(World& world, FluidNoteAllocator& synth) : world_(world), synth_(synth) {}

    void update(double dt) {
        world_.update(dt);
        listen(dt);
    }
    void play(double seconds) {
        for (int i = 0, n = int(std::lround(seconds / kStep)); i < n; ++i) update(kStep);
    }
    // Lets time pass without updating the World (the game paused).
    void listen(double seconds) {
        seconds_ += seconds;
        long target = std::lround(seconds_ * kRate);
        long frames = target - long(samples_.size() / 2);
        if (frames <= 0) return;
        size_t at = samples_.size();
        samples_.resize(at + size_t(frames) * 2);
        synth_.render(samples_.data() + at, int(frames));
    }
    void listenFrames(int frames) { listen(double(frames) / kRate); }

    double now() const { return seconds_; }
    double rms(double from, double to) const {
        auto [a, b] = range(from, to);
        double sum = 0;
        for (size_t i = a; i < b; ++i) sum += double(samples_[i]) * samples_[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }
    double peak(double from, double to) const {
        auto [a, b] = range(from, to);
        double top = 0;
        for (size_t i = a; i < b; ++i) top = std::max(top, double(std::fabs(samples_[i])));
        return top;
    }
    // Strength of one frequency in the left channel (Goertzel over a Hann window, which
    // keeps neighbouring partials from leaking in).
    double strength(double from, double to, double frequency) const {
        auto [a, b] = range(from, to);
        double k = 2.0 * std::cos(2.0 * M_PI * frequency / kRate), s1 = 0, s2 = 0;
        const double n = double(b - a) / 2;
        for (size_t i = a; i < b; i += 2) {
            double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * (double(i - a) / 2) / n);
            double s = hann * samples_[i] + k * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2));
    }

private:
    std::pair<size_t, size_t> range(double from, double to) const {
        size_t a = size_t(std::max(0L, std::lround(from * kRate))) * 2;
        size_t b = size_t(std::max(0L, std::lround(to * kRate))) * 2;
        return {std::min(a, samples_.size()), std::min(b, samples_.size())};
    }

    World& world_;
    FluidNoteAllocator& synth_;
    double seconds_ = 0.0;
    std::vector<float> samples_;
};

class FluidNoteAllocatorTest : public ::testing::Test {
protected:
    // One synthesiser for the whole suite: loading the soundfont is the slow part.
    static void SetUpTestSuite() {
        std::string path = FluidNoteAllocator::findSoundfont();
        if (path.empty()) return;
        shared = FluidNoteAllocator::create(path).release();
        if (shared != nullptr && !shared->waitUntilLoaded()) {
            delete shared;
            shared = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }
    void SetUp() override {
        if (FluidNoteAllocator::findSoundfont().empty()) GTEST_SKIP() << "no soundfont installed";
        ASSERT_NE(shared, nullptr) << "the soundfont did not load";
        synth = shared;
        platform = std::make_unique<SynthPlatform>(synth);
        saved = settings;
        // Whatever an earlier test left ringing is flushed out.
        std::vector<float> flush(2 * kRate);
        synth->render(flush.data(), kRate);
    }
    void TearDown() override {
        world.clear();
        settings = saved;
        if (synth != nullptr) {
            EXPECT_EQ(synth->channelsInUse(), 0);
        }
    }

    static FluidNoteAllocator* shared;
    FluidNoteAllocator* synth = nullptr;
    std::unique_ptr<SynthPlatform> platform;
    Settings saved;
    World world;
};

FluidNoteAllocator* FluidNoteAllocatorTest::shared = nullptr;

// Plays the cue until it leaves the World; returns the time it left.
double playUntilGone(Listener& ear, World& world, double limit) {
    while (!world.passive().empty() && ear.now() < limit) ear.update(kStep);
    return ear.now();
}

TEST_F(FluidNoteAllocatorTest, GatePassedSoundPlaysItsFourNotesThenFallsSilent) {
    world.add(makeSound(GatePassedSound));
    Listener ear(world, *synth);
    double end = playUntilGone(ear, world, 3.0);
    // Four 0.2 s notes, each with its one-step second attack, after a one-step rest.
    EXPECT_NEAR(end, 109 * kStep, 1.5 * kStep);

    struct Window {
        int pitch;
        double from, to;
    };
    const Window kNotes[] = {
        {66, 0.04, 0.19}, {70, 0.25, 0.40}, {73, 0.46, 0.61}, {78, 0.67, 0.82},
    };
    for (const Window& w : kNotes) {
        SCOPED_TRACE(w.pitch);
        EXPECT_GT(ear.rms(w.from, w.to), kAudible);
    }

    ear.listen(1.0);
    EXPECT_LT(ear.peak(end + double(kAudioBuffer) / kRate, end + 1.0), kSilent);
}

TEST_F(FluidNoteAllocatorTest, EffectWithSoundOffIsSilentButTakesItsFullTime) {
    world.add(makeSound(GatePassedSound));
    Listener heard(world, *synth);
    double endHeard = playUntilGone(heard, world, 3.0);
    EXPECT_GT(heard.rms(0.0, endHeard), kAudible);

    settings.sound = 0;
    world.add(makeSound(GatePassedSound));
    Listener quiet(world, *synth);
    double endQuiet = playUntilGone(quiet, world, 3.0);
    EXPECT_DOUBLE_EQ(endQuiet, endHeard);
    EXPECT_LT(quiet.peak(0.0, endQuiet), kSilent);
}

TEST_F(FluidNoteAllocatorTest, PauseSilencesAHeldNoteWithinOneBuffer) {
    world.add(makeSound(GateKeyTouchedSound));  // One note held for two seconds.
    Listener ear(world, *synth);
    ear.play(0.5);
    ASSERT_FALSE(world.passive().empty());
    EXPECT_GT(ear.rms(0.2, 0.5), kAudible);

    ear.update(0.0);
    double paused = ear.now();
    ear.listenFrames(kAudioBuffer);
    ear.listen(0.5);
    EXPECT_LT(ear.peak(paused + double(kAudioBuffer) / kRate, ear.now()), kSilent);

    // Time runs again: the cut note is not started over, the sound carries on silent.
    double resumed = ear.now();
    ear.play(0.3);
    EXPECT_FALSE(world.passive().empty());
    EXPECT_LT(ear.peak(resumed, ear.now()), kSilent);
}

TEST_F(FluidNoteAllocatorTest, TwentyHomingBeepsEachGetAChannelAndSound) {
    std::vector<Music*> beeps;
    for (int i = 0; i < 20; ++i) {
        beeps.push_back(makeSound(HomingBeep));
        world.add(beeps.back());
    }
    for (Music* beep : beeps) EXPECT_TRUE(beep->hasChannel());
    EXPECT_EQ(synth->channelsInUse(), 20);

    Listener ear(world, *synth);
    ear.play(1.0);
    // Twenty voices of the same beep add up: far louder than one.
    EXPECT_GT(ear.rms(0.25, 0.5), 5 * kAudible);

    world.clear();
    EXPECT_EQ(synth->channelsInUse(), 0);
}

// Counts the synthesiser's complaints that a note found no voice to sound on.
int droppedNotes = 0;
void countDroppedNote(int, const char* message, void*) {
    if (std::string(message).find("Failed to allocate a synthesis process") != std::string::npos) ++droppedNotes;
}

TEST_F(FluidNoteAllocatorTest, WavesOfHomingMinesEachBeepAndExplodeOnAChannelOfTheirOwn) {
    droppedNotes = 0;
    fluid_set_log_function(FLUID_WARN, countDroppedNote, nullptr);
    // More sounds over the waves than the synthesiser has channels: only reuse keeps up.
    constexpr int kMines = 120;
    constexpr int kWaves = 3;
    static_assert(2 * kMines <= FluidNoteAllocator::kChannelCount);
    static_assert(2 * kMines * kWaves > FluidNoteAllocator::kChannelCount);
    for (int wave = 0; wave < kWaves; ++wave) {
        SCOPED_TRACE(wave);
        Listener ear(world, *synth);
        auto* ship = new Probe(CategoryShip, Vec3(0, 0, 0), 0.1);
        world.add(ship);
        std::vector<HomingMine*> mines;
        // On a ring of radius 5 they stand 0.26 apart: none touches another.
        for (int i = 0; i < kMines; ++i) {
            const double angle = 2.0 * M_PI * i / kMines;
            mines.push_back(new HomingMine(float(5 * std::cos(angle)), float(5 * std::sin(angle)), 0, ship));
            world.add(mines.back());
        }
        ear.update(kStep);
        for (HomingMine* mine : mines) {
            ASSERT_EQ(mine->huntState(), 1);
            ASSERT_NE(mine->beepSound(), nullptr);
            EXPECT_TRUE(mine->beepSound()->hasChannel());
        }
        EXPECT_EQ(synth->channelsInUse(), kMines);
        ear.play(0.5);

        // Every mine explodes at once: the explosions find channels beside the beeps.
        for (HomingMine* mine : mines) mine->hit();
        EXPECT_EQ(synth->channelsInUse(), 2 * kMines);
        const double blast = ear.now();
        ear.update(kStep);
        for (Object* o : world.passive()) {
            if (auto* sound = dynamic_cast<Music*>(o)) {
                EXPECT_TRUE(sound->hasChannel());
            }
        }
        // The stopped beeps left with their channels; the explosions ring on, then go too.
        EXPECT_EQ(synth->channelsInUse(), kMines);
        ear.play(2.2);
        EXPECT_GT(ear.rms(blast, blast + 0.5), kAudible);
        EXPECT_EQ(synth->channelsInUse(), 0);
        world.clear();
    }
    fluid_set_log_function(FLUID_WARN, fluid_default_log_function, nullptr);
    // Every beep and every explosion was struck, none lost for want of a voice.
    EXPECT_EQ(droppedNotes, 0);
}

TEST_F(FluidNoteAllocatorTest, ChannelsAreDistinctNeverStolenAndReusedAfterDispose) {
    NoteRequest request;
    synth->stuffToneDescription(1, request.tone);
    std::set<NoteChannel> taken;
    for (int i = 0; i < FluidNoteAllocator::kChannelCount; ++i) {
        NoteChannel channel = kNoChannel;
        ASSERT_EQ(synth->newNoteChannel(request, channel), 0);
        EXPECT_TRUE(taken.insert(channel).second) << channel;
    }
    EXPECT_GT(FluidNoteAllocator::kChannelCount, 16);

    NoteChannel extra = 1234;
    EXPECT_NE(synth->newNoteChannel(request, extra), 0);
    EXPECT_EQ(extra, kNoChannel);

    const NoteChannel freed = *std::next(taken.begin(), 17);
    synth->disposeNoteChannel(freed);
    NoteChannel again = kNoChannel;
    EXPECT_EQ(synth->newNoteChannel(request, again), 0);
    EXPECT_EQ(again, freed);

    for (NoteChannel channel : taken) synth->disposeNoteChannel(channel);
}

TEST_F(FluidNoteAllocatorTest, AThirdNoteStopsTheOldestOfTheChannel) {
    NoteRequest request;
    synth->stuffToneDescription(80, request.tone);  // Ocarina: a steady, nearly pure tone.
    NoteChannel channel = kNoChannel;
    ASSERT_EQ(synth->newNoteChannel(request, channel), 0);
    Listener ear(world, *synth);
    synth->playNote(channel, 50, 80);
    synth->playNote(channel, 61, 80);
    ear.listen(0.4);
    double low = ear.strength(0.2, 0.4, midiFrequency(50));
    double middle = ear.strength(0.2, 0.4, midiFrequency(61));
    ASSERT_GT(low, 0.0);

    synth->playNote(channel, 71, 80);
    ear.listen(1.0);
    // The oldest note is gone, the other two sound on.
    EXPECT_LT(ear.strength(1.2, 1.4, midiFrequency(50)), 0.01 * low);
    EXPECT_GT(ear.strength(1.2, 1.4, midiFrequency(61)), 0.5 * middle);
    EXPECT_GT(ear.strength(1.2, 1.4, midiFrequency(71)), 0.5 * middle);

    synth->resetNoteChannel(channel);
    synth->disposeNoteChannel(channel);
}

TEST_F(FluidNoteAllocatorTest, EveryInstrumentOfTheGameSounds) {
    struct Case {
        int instrument;
        int pitch;
        int status;
    };
    const Case kCases[] = {
        {1, 40, 0},    {87, 64, 0},   {91, 66, 0},   {101, 60, 0},  {117, 36, 0},
        {250, 60, 0},  {511, 60, 0},  {512, 70, 0},  {638, 55, 0},
        // Outside the game's numbers: a parameter error, and a piano all the same.
        {0, 60, -50},  {129, 60, -50}, {700, 60, -50},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.instrument);
        NoteRequest request;
        EXPECT_EQ(synth->stuffToneDescription(c.instrument, request.tone), c.status);
        NoteChannel channel = kNoChannel;
        ASSERT_EQ(synth->newNoteChannel(request, channel), 0);
        Listener ear(world, *synth);
        synth->playNote(channel, c.pitch, 80);
        ear.listen(0.4);
        EXPECT_GT(ear.rms(0.0, 0.4), kAudible);
        synth->playNote(channel, c.pitch, 0);
        synth->resetNoteChannel(channel);
        synth->disposeNoteChannel(channel);
    }
}

// Level music of one flute note held for two seconds.
const int kHeldTune[] = {0, 0, 72, 120};
constexpr int kFlute = 74;

double energy(const Listener& ear, double from, double to) {
    const double rms = ear.rms(from, to);
    return rms * rms;
}

// The held note's energy over its steady middle, at each volume, the volume changed to
// `then` after 0.7 s.
std::vector<double> heldNoteEnergies(World& world, FluidNoteAllocator& synth, const std::vector<int>& volumes,
                                     int then = -1) {
    std::vector<double> energies;
    for (int volume : volumes) {
        settings.musicVolume = volume;
        world.add(new Music(kHeldTune, 4, 0, 0, kFlute, 0));
        Listener ear(world, synth);
        ear.play(0.7);
        if (then >= 0) settings.musicVolume = then;
        ear.play(0.8);
        energies.push_back(energy(ear, 0.8, 1.4));
        world.clear();
        // Whatever rings on is flushed before the next run.
        ear.listen(1.0);
    }
    return energies;
}

TEST_F(FluidNoteAllocatorTest, MusicAtHalfVolumeCarriesAQuarterOfTheEnergy) {
    const std::vector<double> e = heldNoteEnergies(world, *synth, {100, 50, 25});
    ASSERT_GT(e[0], kAudible * kAudible);
    EXPECT_NEAR(e[1] / e[0], 0.25, 0.02);
    EXPECT_NEAR(e[2] / e[0], 0.0625, 0.01);
}

TEST_F(FluidNoteAllocatorTest, AVolumeChangedWhileANoteRingsTakesHoldAtOnce) {
    const double full = heldNoteEnergies(world, *synth, {100})[0];
    const double halved = heldNoteEnergies(world, *synth, {100}, 50)[0];
    EXPECT_NEAR(halved / full, 0.25, 0.02);
    const double raised = heldNoteEnergies(world, *synth, {50}, 100)[0];
    EXPECT_NEAR(raised / full, 1.0, 0.02);

    // Turned down to nothing the note falls silent within a buffer.
    settings.musicVolume = 100;
    world.add(new Music(kHeldTune, 4, 0, 0, kFlute, 0));
    Listener ear(world, *synth);
    ear.play(0.5);
    EXPECT_GT(ear.rms(0.2, 0.5), kAudible);
    settings.musicVolume = 0;
    const double turnedDown = ear.now() + kStep;
    ear.play(0.5);
    EXPECT_LT(ear.peak(turnedDown + double(kAudioBuffer) / kRate, ear.now()), kSilent);
}

TEST_F(FluidNoteAllocatorTest, EffectsAtNoVolumeAreSilentWhileTheMusicPlaysOn) {
    settings.effectsVolume = 0;
    world.add(makeSound(GatePassedSound));
    Listener quiet(world, *synth);
    const double end = playUntilGone(quiet, world, 3.0);
    EXPECT_LT(quiet.peak(0.0, end), kSilent);

    // Music with effects at no volume sounds as the music alone.
    double alone = 0.0, together = 0.0;
    for (bool effects : {false, true}) {
        world.add(new Music(kHeldTune, 4, 0, 0, kFlute, 0));
        if (effects) {
            world.add(makeSound(ShotFiredSound));
            world.add(makeSound(GatePassedSound));
        }
        Listener ear(world, *synth);
        ear.play(1.5);
        (effects ? together : alone) = energy(ear, 0.1, 1.4);
        world.clear();
        ear.listen(1.0);
    }
    EXPECT_GT(alone, kAudible * kAudible);
    EXPECT_NEAR(together / alone, 1.0, 0.01);
    // And at full volume the same effects are heard over it.
    settings.effectsVolume = 100;
    world.add(new Music(kHeldTune, 4, 0, 0, kFlute, 0));
    world.add(makeSound(ShotFiredSound));
    world.add(makeSound(GatePassedSound));
    Listener loud(world, *synth);
    loud.play(1.5);
    EXPECT_GT(energy(loud, 0.1, 1.4), 1.2 * alone);
}

TEST_F(FluidNoteAllocatorTest, VelocityZeroEndsTheNote) {
    NoteRequest request;
    synth->stuffToneDescription(17, request.tone);
    NoteChannel channel = kNoChannel;
    ASSERT_EQ(synth->newNoteChannel(request, channel), 0);
    Listener ear(world, *synth);
    synth->playNote(channel, 60, 80);
    ear.listen(0.3);
    synth->playNote(channel, 60, 0);
    // The organ's release is short; a second later nothing may ring.
    ear.listen(1.3);
    EXPECT_GT(ear.rms(0.1, 0.3), kAudible);
    EXPECT_LT(ear.peak(1.3, 1.6), kSilent);
    synth->disposeNoteChannel(channel);
}

}  // namespace

// Loading in the background: channels can be made at once and stay silent until the
// soundfont is in, then sound with the instrument they asked for.
TEST(FluidNoteAllocatorLoading, ChannelsMadeBeforeTheSoundfontIsInSoundAfterwards) {
    std::string path = FluidNoteAllocator::findSoundfont();
    if (path.empty()) GTEST_SKIP() << "no soundfont installed";
    auto synth = FluidNoteAllocator::create(path);
    ASSERT_NE(synth, nullptr);
    NoteRequest request;
    synth->stuffToneDescription(17, request.tone);
    NoteChannel channel = kNoChannel;
    ASSERT_EQ(synth->newNoteChannel(request, channel), 0);
    std::vector<float> samples(2 * kAudioBuffer, 1.0f);
    if (!synth->isLoaded()) {
        synth->playNote(channel, 60, 80);
        synth->render(samples.data(), kAudioBuffer);
        EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 0.0f);
    }
    ASSERT_TRUE(synth->waitUntilLoaded());
    EXPECT_FALSE(synth->hasFailed());
    synth->playNote(channel, 60, 80);
    samples.assign(2 * 8 * kAudioBuffer, 0.0f);
    synth->render(samples.data(), 8 * kAudioBuffer);
    EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 0.01f);
    synth->disposeNoteChannel(channel);
}

TEST(FluidNoteAllocatorLoading, MissingOrBrokenSoundfontGivesNoSound) {
    EXPECT_EQ(FluidNoteAllocator::create(""), nullptr);
    EXPECT_EQ(FluidNoteAllocator::create("/nonexistent/zarvik.sf2"), nullptr);

    auto broken = FluidNoteAllocator::create(ZARVIK_SOURCE_DIR "/tests/sound/fixtures/text_not_a_soundfont.sf2");
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->waitUntilLoaded());
    EXPECT_TRUE(broken->hasFailed());
    std::vector<float> samples(2 * kAudioBuffer, 1.0f);
    broken->render(samples.data(), kAudioBuffer);
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 0.0f);
}

TEST(FluidNoteAllocatorLoading, ChosenSoundfontOverridesTheSearch) {
    const char* before = std::getenv("ZARVIK_SOUNDFONT");
    std::string saved = before != nullptr ? before : "";
    const std::string fixture = ZARVIK_SOURCE_DIR "/tests/sound/fixtures/text_not_a_soundfont.sf2";
    setenv("ZARVIK_SOUNDFONT", fixture.c_str(), 1);
    EXPECT_EQ(FluidNoteAllocator::findSoundfont(), fixture);
    setenv("ZARVIK_SOUNDFONT", "/nonexistent/zarvik.sf2", 1);
    EXPECT_EQ(FluidNoteAllocator::findSoundfont(), "");
    unsetenv("ZARVIK_SOUNDFONT");
    if (before != nullptr) setenv("ZARVIK_SOUNDFONT", saved.c_str(), 1);
}
