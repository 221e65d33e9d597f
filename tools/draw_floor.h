// The benchmark's floor for a frame of the game: the same points, lines, line loops,
// strips and fans, the same panel viewports and frames and the same render state, drawn
// by the plainest code there is: plain vertex arrays, compiled into one display list per
// kind of thing, with no objects and no virtual calls. What the game's own drawing costs
// beyond this is its overhead.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace floorframe {

// One glBegin..glEnd: a primitive in one colour and polygon mode, or with a colour for
// every vertex (the radar points).
struct Batch {
    uint32_t primitive = GL_LINES;
    uint32_t polygonMode = GL_FILL;
    float color[4] = {1, 1, 1, 1};
    std::vector<float> xyz;
    std::vector<float> rgb;
};

// Everything of one kind drawn with one set of matrices and one render state.
struct Layer {
    std::vector<Batch> batches;
    uint8_t blend = 0;
    uint8_t depthTest = 1;
    float pointSize = 1.0f;
    uint32_t list = 0;  // the compiled display list, 0 until compiled
};

// A frame of the game as plain data. Matrices are column-major, as GL keeps them.
struct Scene {
    int32_t width = 900;
    int32_t height = 700;
    float radarProjection[16] = {};
    float radarCamera[16] = {};
    float mainProjection[16] = {};
    float mainCamera[16] = {};
    uint8_t sight = 0;
    // Drawn in immediate mode every frame, as the game draws them.
    Layer radarPoints;
    Layer radarLine;
    Layer gauges;
    // Labels of the panels (screen-space strokes) and the credits' strokes.
    Layer radarLabels;
    Layer gaugeLabels;
    Layer statusLabels;
    Layer creditsLabels;
    // The World's objects, a layer per kind, in the main view.
    std::map<std::string, Layer> world;
};

inline void emit(const Batch& b) {
    glPolygonMode(GL_FRONT_AND_BACK, b.polygonMode);
    if (b.rgb.empty()) glColor4fv(b.color);
    glBegin(b.primitive);
    const size_t n = b.xyz.size() / 3;
    if (b.rgb.empty()) {
        for (size_t i = 0; i < n; ++i) glVertex3fv(&b.xyz[3 * i]);
    } else {
        for (size_t i = 0; i < n; ++i) {
            glColor3fv(&b.rgb[3 * i]);
            glVertex3fv(&b.xyz[3 * i]);
        }
    }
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
    compile(s.radarLabels);
    compile(s.gaugeLabels);
    compile(s.statusLabels);
    compile(s.creditsLabels);
    for (auto& [name, layer] : s.world) compile(layer);
}

inline void releaseAll(Scene& s) {
    for (Layer* l : {&s.radarLabels, &s.gaugeLabels, &s.statusLabels, &s.creditsLabels}) {
        if (l->list != 0) glDeleteLists(l->list, 1);
        l->list = 0;
    }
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

inline void identity() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

inline void panelFrame() {
    glColor3f(0, 1, 0);
    glBegin(GL_LINE_LOOP);
    glVertex3f(-1, 1, 0);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glEnd();
}

// A panel: its viewport, a fresh depth buffer, no depth test and its green frame.
inline void panel(int x, int y, int w, int h) {
    glViewport(x, y, w, h);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    identity();
    panelFrame();
}

// One frame; the caller finishes it (glFinish or a swap).
inline void draw(const Scene& s) {
    const int W = s.width, H = s.height;
    glClear(GL_COLOR_BUFFER_BIT);

    glDisable(GL_BLEND);
    panel(W - 200, H - 200, 200, 200);
    callLayer(s.radarLabels);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(s.radarProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(s.radarCamera);
    callLayer(s.radarPoints);
    callLayer(s.radarLine);
    glPointSize(1.0f);

    panel(W - 200, H - 400, 200, 200);
    callLayer(s.gaugeLabels);
    callLayer(s.gauges);

    panel(W - 200, H - 600, 200, 200);
    callLayer(s.statusLabels);

    glViewport(W - 200, 0, 200, 100);
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    callLayer(s.creditsLabels);

    glViewport(0, 0, W - 200, H);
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

    // The overlay: border and sight in pixels of the main view.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    identity();
    const float w = float(W - 200), h = float(H);
    glScalef(2.0f / w, -2.0f / h, 1);
    glTranslatef(-w / 2, -h / 2, 0);
    glColor3f(0, 1, 0);
    glBegin(GL_LINE_LOOP);
    glVertex2f(0, 0);
    glVertex2f(w, 0);
    glVertex2f(w, h);
    glVertex2f(0, h);
    glEnd();
    if (s.sight) {
        glColor4f(1, 1, 1, 0.5f);
        glBegin(GL_LINES);
        glVertex2f(w / 2 - 5, h / 2 - 5);
        glVertex2f(w / 2 - 5, h / 2 + 5);
        glVertex2f(w / 2 + 5, h / 2 + 5);
        glVertex2f(w / 2 + 5, h / 2 - 5);
        glEnd();
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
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
    for (const Layer* l : {&s.radarPoints, &s.radarLine, &s.gauges, &s.radarLabels, &s.gaugeLabels, &s.statusLabels,
                           &s.creditsLabels}) {
        countLayer(*l, c);
    }
    for (const auto& [name, layer] : s.world) countLayer(layer, c);
    // The four panel frames and the main view's border.
    c.primitives[GL_LINE_LOOP] += 4;
    c.vertices += 16;
    if (s.sight) {
        ++c.primitives[GL_LINES];
        c.vertices += 4;
    }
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
        const uint32_t nv = uint32_t(b.xyz.size()), nc = uint32_t(b.rgb.size());
        put(f, &nv, 4);
        put(f, &nc, 4);
        put(f, b.xyz.data(), nv * 4);
        put(f, b.rgb.data(), nc * 4);
    }
}

inline bool getLayer(FILE* f, Layer& l) {
    uint32_t n = 0;
    if (!get(f, &n, 4) || !get(f, &l.blend, 1) || !get(f, &l.depthTest, 1) || !get(f, &l.pointSize, 4)) return false;
    l.batches.resize(n);
    for (Batch& b : l.batches) {
        uint32_t nv = 0, nc = 0;
        if (!get(f, &b.primitive, 4) || !get(f, &b.polygonMode, 4) || !get(f, b.color, 16)) return false;
        if (!get(f, &nv, 4) || !get(f, &nc, 4) || nv > (1u << 26) || nc > (1u << 26)) return false;
        b.xyz.resize(nv);
        b.rgb.resize(nc);
        if (!get(f, b.xyz.data(), nv * 4) || !get(f, b.rgb.data(), nc * 4)) return false;
    }
    return true;
}

}  // namespace io

inline bool save(const Scene& s, const std::string& path) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    io::put(f, &s.width, 4);
    io::put(f, &s.height, 4);
    io::put(f, s.radarProjection, 64);
    io::put(f, s.radarCamera, 64);
    io::put(f, s.mainProjection, 64);
    io::put(f, s.mainCamera, 64);
    io::put(f, &s.sight, 1);
    for (const Layer* l : {&s.radarPoints, &s.radarLine, &s.gauges, &s.radarLabels, &s.gaugeLabels, &s.statusLabels,
                           &s.creditsLabels}) {
        io::putLayer(f, *l);
    }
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
    bool ok = io::get(f, &s.width, 4) && io::get(f, &s.height, 4) && io::get(f, s.radarProjection, 64) &&
              io::get(f, s.radarCamera, 64) && io::get(f, s.mainProjection, 64) && io::get(f, s.mainCamera, 64) &&
              io::get(f, &s.sight, 1);
    for (Layer* l : {&s.radarPoints, &s.radarLine, &s.gauges, &s.radarLabels, &s.gaugeLabels, &s.statusLabels,
                     &s.creditsLabels}) {
        ok = ok && io::getLayer(f, *l);
    }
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
