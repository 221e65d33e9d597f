// The GL driver library, as the leak checker of the sanitized builds needs to see it.
#pragma once

// In builds with AddressSanitizer, keeps the GL driver (Mesa's *_dri.so) loaded until the
// process ends. Mesa unloads its driver when the last context goes, and the leak report
// at exit could then name nothing of what the driver keeps for itself; loaded, its
// allocations carry the driver's name and the suppressions of the test run can match
// them. Does nothing in other builds. Call it after a GL context has been made.
void keepGlDriverLoaded();
