// The audio device and the synthesiser behind it, kept for the life of the program.
#include "shell/audio_output.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "sound/fluid_note_allocator.h"

namespace {

constexpr int kChannels = 2;
// 512 frames at 44.1 kHz: notes start within about 12 ms of being asked for.
constexpr Uint16 kBufferFrames = 512;

std::unique_ptr<FluidNoteAllocator> synthesiser;
SDL_AudioDeviceID device = 0;
bool audioSubsystemStarted = false;

void fillBuffer(void*, Uint8* stream, int length) {
    synthesiser->render(reinterpret_cast<float*>(stream), length / int(sizeof(float) * kChannels));
}

}  // namespace

NoteAllocator* startAudio() {
    if (synthesiser != nullptr) return audioNoteAllocator();

    const std::string soundfont = FluidNoteAllocator::findSoundfont();
    if (soundfont.empty()) return nullptr;

    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
        audioSubsystemStarted = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = FluidNoteAllocator::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = fillBuffer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the card wants, so the synthesiser's
    // rate and layout hold. The device is opened first so that a machine without one
    // never spends time loading the soundfont.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device != 0) synthesiser = FluidNoteAllocator::create(soundfont);
    if (synthesiser == nullptr) {
        stopAudio();
        return nullptr;
    }
    // The device starts paused; from here on the callback finds the synthesiser.
    SDL_PauseAudioDevice(device, 0);
    return audioNoteAllocator();
}

NoteAllocator* audioNoteAllocator() {
    if (synthesiser == nullptr || synthesiser->hasFailed()) return nullptr;
    return synthesiser.get();
}

void stopAudio() {
    if (device != 0) {
        // Waits for a running callback, so the synthesiser can go right after.
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    synthesiser.reset();
    if (audioSubsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioSubsystemStarted = false;
}
