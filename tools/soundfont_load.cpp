// How long the note synthesiser takes to come up: the time the caller waits for
// creation (the main loop's share) and the time until the soundfont is in and notes
// sound, and what starting the audio device costs on top. The first run also pays for
// reading the file from disk.
//   soundfont_load [soundfont.sf2]        (SDL_AUDIODRIVER=dummy where there is no card)
#include <chrono>
#include <cstdio>
#include <string>

#include <SDL.h>

#include "shell/audio_output.h"
#include "sound/fluid_note_allocator.h"

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : FluidNoteAllocator::findSoundfont();
    if (path.empty()) {
        std::printf("No soundfont found\n");
        return 1;
    }
    constexpr int kRuns = 5;
    for (int run = 0; run < kRuns; ++run) {
        auto start = std::chrono::steady_clock::now();
        auto allocator = FluidNoteAllocator::create(path);
        double createMs = millisecondsSince(start);
        if (allocator == nullptr) {
            std::printf("Cannot read %s\n", path.c_str());
            return 1;
        }
        bool loaded = allocator->waitUntilLoaded();
        double loadedMs = millisecondsSince(start);
        std::printf("%s: create %.2f ms on the caller, %s after %.1f ms (worker %.1f ms)\n", path.c_str(),
                    createMs, loaded ? "loaded" : "FAILED to load", loadedMs, allocator->loadSeconds() * 1000.0);
    }

    if (SDL_Init(0) != 0) return 1;
    auto start = std::chrono::steady_clock::now();
    NoteAllocator* running = startAudio();
    double startMs = millisecondsSince(start);
    if (running == nullptr) {
        std::printf("startAudio: no audio (%.1f ms): %s\n", startMs, SDL_GetError());
    } else {
        std::printf("startAudio: %.1f ms on the caller (driver %s)\n", startMs, SDL_GetCurrentAudioDriver());
    }
    stopAudio();
    SDL_Quit();
    return 0;
}
