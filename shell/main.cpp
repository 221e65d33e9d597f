// Zarvik: a space race through rings of light. Starts the game window and runs it.
// ZARVIK_QUIT_AFTER=<seconds> ends the game by itself after that long (for tests).
#include <cstdlib>

#include "shell/app.h"
#include "shell/gl_driver.h"

int main() {
    App app;
    const int startResult = app.start();
    if (startResult != 0) return startResult;
    keepGlDriverLoaded();
    const char* quitAfter = std::getenv("ZARVIK_QUIT_AFTER");
    return app.run(quitAfter != nullptr ? std::atof(quitAfter) : 0.0);
}
