// Another program's window as the X server shows it, driven from outside as a player
// drives it: the pointer and the keys through the XTest extension, and the picture read
// back from the server, where the program's frames land. The benchmark plays the real
// game with it.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace xwindow {

// A picture of a part of the window: 0xRRGGBB a pixel, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

class Session {
public:
    Session() = default;
    ~Session() {
        if (display != nullptr) XCloseDisplay(display);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Connects to the display the environment names; false without one, or without XTest.
    bool open() {
        // A window that goes while it is looked at (another program ending) is an error of
        // the server's that Xlib would end this program for; here the call just fails.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        display = XOpenDisplay(nullptr);
        if (display == nullptr) return false;
        int event = 0, error = 0, major = 0, minor = 0;
        return XTestQueryExtension(display, &event, &error, &major, &minor);
    }

    // The shown top-level window of the given process (SDL names it in _NET_WM_PID).
    bool findWindowOf(pid_t pid) {
        const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
        if (pidAtom == 0) return false;
        window = searchFrom(DefaultRootWindow(display), pidAtom, uint32_t(pid));
        if (window == 0) return false;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, window, &a)) return false;
        width = a.width;
        height = a.height;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
        return true;
    }

    // Puts the pointer in the middle of the window and gives the window the keyboard, as
    // a player's click on it would (without the click). The pointer is warped, not moved
    // by XTest: a game that reads the mouse's raw motion would take a faked jump to the
    // middle for a motion of the player's.
    void takeFocus() {
        XWarpPointer(display, 0, window, 0, 0, 0, 0, width / 2, height / 2);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }

    // A motion of the mouse by dx, dy pixels, sent to the server at once.
    void moveMouse(int dx, int dy) {
        XTestFakeRelativeMotionEvent(display, dx, dy, CurrentTime);
        XFlush(display);
    }

    // A press and release of the key with the given keysym.
    void tapKey(KeySym key) {
        const KeyCode code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
    }

    // The window's pixels in the rectangle (window coordinates); false when they cannot
    // be read (the window has gone).
    bool grab(int x, int y, int w, int h, Picture& out) {
        XImage* image = XGetImage(display, window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        out.width = w;
        out.height = h;
        out.pixels.resize(size_t(w) * size_t(h));
        for (int row = 0; row < h; ++row) {
            uint32_t* line = &out.pixels[size_t(row) * size_t(w)];
            if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
                // The common case of a true-colour screen, read a row at a time.
                std::memcpy(line, image->data + size_t(row) * size_t(image->bytes_per_line), size_t(w) * 4);
                for (int col = 0; col < w; ++col) line[col] &= 0xffffffu;
            } else {
                for (int col = 0; col < w; ++col) line[col] = uint32_t(XGetPixel(image, col, row)) & 0xffffffu;
            }
        }
        XDestroyImage(image);
        return true;
    }

    Display* display = nullptr;
    Window window = 0;
    int left = 0, top = 0, width = 0, height = 0;

private:
    Window searchFrom(Window w, Atom pidAtom, uint32_t pid) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
                Success &&
            data != nullptr) {
            const bool match = format == 32 && count == 1 && uint32_t(*reinterpret_cast<unsigned long*>(data)) == pid;
            XFree(data);
            XWindowAttributes a{};
            if (match && XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable) return w;
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &n)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < n && found == 0; ++i) found = searchFrom(children[i], pidAtom, pid);
        if (children != nullptr) XFree(children);
        return found;
    }
};

}  // namespace xwindow
