// GL and window-system errors become one timed red line over the main view, and the
// same line goes to the debug output.
#include "render/gl_errors.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

#include "core/clock.h"
#include "core/platform.h"

char errorLine[256] = {};
float errorTime = 0.0f;

void reportError(const char* text) {
    errorTime = secondsSinceStart();
    // The most recent error replaces the previous one; a long text is cut at 255 characters.
    snprintf(errorLine, sizeof errorLine, "Error: %s(at time: %0.1f secs)", text != nullptr ? text : "",
             double(errorTime));
    platform().debugOutput(errorLine);
}

int checkGlError() {
    const GLenum code = glGetError();
    if (code != GL_NO_ERROR) {
        const GLubyte* text = gluErrorString(code);
        reportError(text != nullptr ? reinterpret_cast<const char*>(text) : "unknown GL error");
    }
    return int(code);
}
