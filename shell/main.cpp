// Zarvik: a space race through rings of light. Starts the game window.
#include <cstdio>

int main() {
    std::puts("Zarvik: the game window is not built yet.");
    return 0;
}
