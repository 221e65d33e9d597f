#include "shell/frame_log.h"

#include "persist/safe_file.h"

bool FrameLog::write() const {
    std::string text;
    // Twenty digits hold any 64-bit count; a line is never longer.
    text.reserve(shown.size() * 21);
    for (uint64_t t : shown) {
        text += std::to_string(t);
        text += '\n';
    }
    return replaceFile(path_, text.data(), text.size());
}
