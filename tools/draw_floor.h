// The benchmark's floor for a frame of the game: the World's points, lines, line loops,
// strips and fans in the same main view with the same render state, drawn by the
// plainest code there is: plain vertex arrays, compiled into one display list per kind of
// thing, with no objects and no virtual calls. The panels and the overlay around it are
// the game's own drawing, called as the frame calls it, so the floor never drifts from
// what they cost. What the game's drawing of its World costs beyond this is its overhead.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace floorframe {

// One glBegin..glEnd: a primitive in one colour and polygon mode.
struct Batch {
    uint32_t primitive = GL_LINES;
    uint32_t polygonMode = GL_FILL;
    float color[4] = {1, 1, 1, 1};
    std::vector<float> xyz;
};

// Everything of one kind drawn with one set of matrices and one render state.
struct Layer {
    std::vector<Batch> batches;
    uint8_t blend = 0;
    uint8_t depthTest = 1;
    float pointSize = 1.0f;
    uint32_t list = 0;  // the compiled display list, 0 until compiled
};

// A frame's World as plain data. Matrices are column-major, as GL keeps them.
struct Scene {
    int32_t width = 900;
    int32_t height = 700;
    int32_t mainViewport[4] = {0, 0, 700, 700};
    float mainProjection[16] = {};
    float mainCamera[16] = {};
    // The World's objects, a layer per kind, in the main view.
    std::map<std::string, Layer> world;
};

inline void emit(const Batch& b) {
    glPolygonMode(GL_FRONT_AND_BACK, b.polygonMode);
    glColor4fv(b.color);
    glBegin(b.primitive);
    const size_t n = b.xyz.size() / 3;
    for (size_t i = 0; i < n; ++i) glVertex3fv(&b.xyz[3 * i]);
    glEnd();
}

inline void emitLayer(const Layer& layer) {
    for (const Batch& b : layer.batches) emit(b);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

inline void compile(Layer& layer) {
    if (layer.list != 0 || layer.batches.empty()) return;
    layer.list = glGenLists(1);
    glNewList(layer.list, GL_COMPILE);
    emitLayer(layer);
    glEndList();
}

inline void compileAll(Scene& s) {
    for (auto& [name, layer] : s.world) compile(layer);
}

inline void releaseAll(Scene& s) {
    for (auto& [name, layer] : s.world) {
        if (layer.list != 0) glDeleteLists(layer.list, 1);
        layer.list = 0;
    }
}

inline void setState(const Layer& l) {
    if (l.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (l.depthTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glPointSize(l.pointSize);
}

inline void callLayer(const Layer& l) {
    if (l.batches.empty()) return;
    setState(l);
    if (l.list != 0) {
        glCallList(l.list);
    } else {
        emitLayer(l);
    }
}

// One frame; the caller finishes it (glFinish or a swap). panels and overlay are the
// game's own drawing of the panel column and of the main view's overlay.
inline void draw(const Scene& s, const std::function<void()>& panels, const std::function<void()>& overlay) {
    glClear(GL_COLOR_BUFFER_BIT);
    panels();

    glViewport(s.mainViewport[0], s.mainViewport[1], s.mainViewport[2], s.mainViewport[3]);
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(s.mainProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(s.mainCamera);
    for (const auto& [name, layer] : s.world) {
        if (name.rfind("text", 0) == 0) {
            // Screen-space text sits in the view's own -1..1 square.
            glPushMatrix();
            glLoadIdentity();
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glLoadIdentity();
            callLayer(layer);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
            glPopMatrix();
        } else {
            callLayer(layer);
        }
    }
    overlay();
}

// Primitives of a scene by GL primitive type, and the vertices they hold.
struct Census {
    std::map<uint32_t, long> primitives;
    long vertices = 0;
};

inline void countLayer(const Layer& l, Census& c) {
    for (const Batch& b : l.batches) {
        ++c.primitives[b.primitive];
        c.vertices += long(b.xyz.size() / 3);
    }
}

inline Census census(const Scene& s) {
    Census c;
    for (const auto& [name, layer] : s.world) countLayer(layer, c);
    return c;
}

inline const char* primitiveName(uint32_t p) {
    switch (p) {
    case GL_POINTS: return "points";
    case GL_LINES: return "lines";
    case GL_LINE_LOOP: return "line loops";
    case GL_LINE_STRIP: return "line strips";
    case GL_TRIANGLES: return "triangles";
    case GL_TRIANGLE_FAN: return "triangle fans";
    case GL_QUAD_STRIP: return "quad strips";
    default: return "other";
    }
}

// The scene as a file, so that a program of its own can draw it without the game.
namespace io {

inline void put(FILE* f, const void* p, size_t n) { fwrite(p, 1, n, f); }
inline bool get(FILE* f, void* p, size_t n) { return fread(p, 1, n, f) == n; }

inline void putLayer(FILE* f, const Layer& l) {
    const uint32_t n = uint32_t(l.batches.size());
    put(f, &n, 4);
    put(f, &l.blend, 1);
    put(f, &l.depthTest, 1);
    put(f, &l.pointSize, 4);
    for (const Batch& b : l.batches) {
        put(f, &b.primitive, 4);
        put(f, &b.polygonMode, 4);
        put(f, b.color, 16);
        const uint32_t nv = uint32_t(b.xyz.size());
        put(f, &nv, 4);
        put(f, b.xyz.data(), nv * 4);
    }
}

inline bool getLayer(FILE* f, Layer& l) {
    uint32_t n = 0;
    if (!get(f, &n, 4) || !get(f, &l.blend, 1) || !get(f, &l.depthTest, 1) || !get(f, &l.pointSize, 4)) return false;
    l.batches.resize(n);
    for (Batch& b : l.batches) {
        uint32_t nv = 0;
        if (!get(f, &b.primitive, 4) || !get(f, &b.polygonMode, 4) || !get(f, b.color, 16)) return false;
        if (!get(f, &nv, 4) || nv > (1u << 26)) return false;
        b.xyz.resize(nv);
        if (!get(f, b.xyz.data(), nv * 4)) return false;
    }
    return true;
}

}  // namespace io

inline bool save(const Scene& s, const std::string& path) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    io::put(f, &s.width, 4);
    io::put(f, &s.height, 4);
    io::put(f, s.mainViewport, 16);
    io::put(f, s.mainProjection, 64);
    io::put(f, s.mainCamera, 64);
    const uint32_t n = uint32_t(s.world.size());
    io::put(f, &n, 4);
    for (const auto& [name, layer] : s.world) {
        const uint32_t len = uint32_t(name.size());
        io::put(f, &len, 4);
        io::put(f, name.data(), len);
        io::putLayer(f, layer);
    }
    return fclose(f) == 0;
}

inline bool load(Scene& s, const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    bool ok = io::get(f, &s.width, 4) && io::get(f, &s.height, 4) && io::get(f, s.mainViewport, 16) &&
              io::get(f, s.mainProjection, 64) && io::get(f, s.mainCamera, 64);
    uint32_t n = 0;
    ok = ok && io::get(f, &n, 4) && n < 1000;
    for (uint32_t i = 0; ok && i < n; ++i) {
        uint32_t len = 0;
        ok = io::get(f, &len, 4) && len < 1000;
        std::string name(ok ? len : 0, '\0');
        ok = ok && io::get(f, name.data(), len) && io::getLayer(f, s.world[name]);
    }
    fclose(f);
    return ok;
}

}  // namespace floorframe
