// GL and window-system errors become one timed red line over the main view, and the
// same line goes to the debug output.
#pragma once

extern char errorLine[256];
extern float errorTime;

void reportError(const char* text);
int checkGlError();
