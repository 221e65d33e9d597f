#include "core/platform.h"

#include <chrono>

namespace {

class QuietPlatform : public Platform {
public:
    uint64_t nowMicroseconds() override {
        using namespace std::chrono;
        return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
    }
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
    NoteAllocator* openNoteAllocator() override { return nullptr; }
    void closeNoteAllocator(NoteAllocator*) override {}
};

QuietPlatform quietPlatform;
Platform* installed = &quietPlatform;

}  // namespace

Platform& platform() { return *installed; }

void setPlatform(Platform* p) { installed = p != nullptr ? p : &quietPlatform; }
