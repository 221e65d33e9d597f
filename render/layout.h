// How the game area is laid out at any size: the main view on the left and the column of
// panels on the right, everything measured from an area 700 pixels high, where the scale
// is 1 and the column is 200 pixels wide. Drawing and clicks both take their places from
// here, so a click lands where the thing it means is drawn.
#pragma once

struct FrameLayout {
    int width = 0;          // the game area, in pixels
    int height = 0;
    double scale = 0.0;     // height / 700: every length in pixels is multiplied by it
    int panelSize = 0;      // the column's width, and the height of each of its first three panels
    int creditsHeight = 0;  // the rest of the column, at the bottom: the credits panel
    int mainWidth = 0;      // the main view, left of the column (may be 0 or less in a narrow window)
};

FrameLayout frameLayout(int width, int height);

// A length of the 700-pixel layout (a line's width, a point's size, an offset) at the
// layout's scale.
float scaled(const FrameLayout& layout, float pixels);
