/*
 * Makes an offscreen framebuffer whose colour and depth renderbuffers hold kSamples samples a
 * pixel, and resolves it into the window's framebuffer. create returns null for a non-positive
 * size, a GL without such framebuffers, too few samples, or an incomplete framebuffer. Call bind
 * before drawing and resolve after; each leaves the window's framebuffer as the one used next.
 */
#include "render/multisample.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>

namespace {

// Framebuffer objects with samples and blits between them: GL 3.0, or the extension
// that brought them to older versions.
bool hasMultisampleFramebuffers() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // atoi reads only the leading major number: "3.3 ..." gives 3 and passes, while "2.1" gives 2
    // and falls to the extension search.
    if (version != nullptr && std::atoi(version) >= 3) return true;
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (all == nullptr) return false;
    const char* name = "GL_ARB_framebuffer_object";
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(all, name); p != nullptr; p = std::strstr(p + length, name)) {
        // Only a whole space-separated name counts, so a longer name that merely begins with this
        // one is skipped.
        if ((p == all || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<MultisampleTarget> MultisampleTarget::create(int width, int height) {
    if (width <= 0 || height <= 0 || !hasMultisampleFramebuffers()) return nullptr;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (maxSamples < kSamples) return nullptr;

    std::unique_ptr<MultisampleTarget> t(new MultisampleTarget());
    t->width_ = width;
    t->height_ = height;
    glGenRenderbuffers(1, &t->colour);
    glBindRenderbuffer(GL_RENDERBUFFER, t->colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &t->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &t->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth);
    // The status is read while the target is still bound, just before the window's framebuffer is
    // bound again.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Whatever went wrong on the way is no error of the game's: it draws without samples.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Returning null destroys t, and its destructor deletes the names already made.
    if (!complete) return nullptr;
    return t;
}

MultisampleTarget::~MultisampleTarget() {
    if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
    if (colour != 0) glDeleteRenderbuffers(1, &colour);
    if (depth != 0) glDeleteRenderbuffers(1, &depth);
}

void MultisampleTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer); }

void MultisampleTarget::resolve() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only colour is resolved, over the same rectangle on both sides.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
