/*
 * Derives every panel size from the height alone, so the width decides only what is left for the
 * main view.
 */
#include "render/layout.h"

#include <cmath>

namespace {

constexpr double kUnitHeight = 700.0;
constexpr double kUnitPanelSize = 200.0;
constexpr int kPanelsAboveCredits = 3;

}  // namespace

FrameLayout frameLayout(int width, int height) {
    FrameLayout l;
    l.width = width;
    l.height = height > 0 ? height : 0;
    l.scale = double(l.height) / kUnitHeight;
    l.panelSize = int(std::lround(kUnitPanelSize * l.scale));
    // At height 350 the scale is 0.5, each panel is 100 pixels, and the credits take 350 - 300 =
    // 50.
    l.creditsHeight = l.height - kPanelsAboveCredits * l.panelSize;
    l.mainWidth = width - l.panelSize;
    return l;
}

float scaled(const FrameLayout& layout, float pixels) { return float(double(pixels) * layout.scale); }
