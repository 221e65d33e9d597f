// Multisampling costs only while the player has it on: the frame is then drawn into an
// offscreen target of four samples a pixel and resolved into the window's own
// single-sampled pixels before it is shown. With it off, nothing of it exists.
#pragma once

#include <cstdint>
#include <memory>

class MultisampleTarget {
public:
    static constexpr int kSamples = 4;

    // A target of width x height pixels; null when the GL in use has no framebuffer
    // objects with samples, or cannot make them at this size.
    static std::unique_ptr<MultisampleTarget> create(int width, int height);
    ~MultisampleTarget();
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Drawing goes into the target from here on.
    void bind() const;
    // Its picture goes into the window's buffer, which drawing goes to again.
    void resolve() const;

private:
    MultisampleTarget() = default;

    uint32_t framebuffer = 0;
    uint32_t colour = 0;
    uint32_t depth = 0;
    int width_ = 0;
    int height_ = 0;
};
