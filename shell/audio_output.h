// The sound card: an SDL audio device whose callback pulls samples from the game's
// note synthesiser. Without a soundfont or a device the game runs silent.
#pragma once

#include "core/platform.h"

// Opens the audio device and starts the synthesiser (its soundfont loads in the
// background). Returns the note allocator, or null when there is no soundfont or no
// device. Calling it again returns the running allocator.
NoteAllocator* startAudio();

// The running allocator, or null when audio was never started, failed to start, or
// its soundfont turned out to be unusable. Platform::openNoteAllocator answers with this.
NoteAllocator* audioNoteAllocator();

// Closes the device, then frees the synthesiser. Every Music object must be gone
// (its World cleared) before this.
void stopAudio();
