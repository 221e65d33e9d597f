// The GL driver libraries, as the leak checker of the sanitized builds needs to see them.
#pragma once

// In builds with AddressSanitizer, keeps the GL libraries (libGL, Mesa's GLX and its
// *_dri.so driver) loaded until the process ends. SDL unloads them when video stops, and
// the leak report at exit could then name nothing of what the driver keeps for itself;
// loaded, its blocks carry the driver's name and the suppressions of the test run match
// them. Mesa does not take well to being reused after its screen went, so this is for a
// program that makes its one GL window and keeps it: the game, not a test program that
// makes many. Does nothing in other builds. Call it once the window's context is made.
void keepGlDriverLoaded();
