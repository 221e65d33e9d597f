// Paints the game window: the radar, gauge, status and credits panels on the right and
// the main view from the ship with its overlay of border, sight and message lines.
// Nothing is allocated here: the panel labels are replayed from their display lists and
// only the HUD rebuilds a label, on the frames where its value changed.
#include "render/frame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <string>

#include "core/clock.h"
#include "core/game_context.h"
#include "core/platform.h"
#include "objects/your_ship.h"
#include "render/gl_errors.h"
#include "render/hud.h"
#include "render/layout.h"
#include "render/multisample.h"
#include "render/menu_navigation.h"
#include "render/text_box.h"
#include "world/world.h"

namespace {

constexpr double kDegreesToRadians = 0.0174532925;
constexpr double kNearPlane = 0.2;
constexpr double kFarPlane = 100.0;

// Message lines fade from full to nothing over this long, then they are emptied.
constexpr float kMessageSeconds = 10.0f;
// Pixels of the 700-pixel layout; drawn at the layout's scale.
constexpr float kMessageLineHeight = 12.0f;
constexpr float kMessageLeft = 10.0f;
constexpr float kSightHalfSize = 5.0f;
constexpr float kLineWidth = 1.0f;
constexpr float kStarPointSize = 1.0f;

// The green outline of a panel, drawn in the panel's own -1..1 square whatever
// projection the panel uses for its contents.
void drawPanelFrame() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor3f(0, 1, 0);
    glBegin(GL_LINE_LOOP);
    glVertex3f(-1, 1, 0);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void drawIfPresent(const std::unique_ptr<TextBox>& box) {
    if (box) box->draw();
}

void loadIdentityMatrices() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void drawRadarPanel(GameContext& c, const FrameLayout& l) {
    glViewport(l.mainWidth, l.height - l.panelSize, l.panelSize, l.panelSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    drawPanelFrame();

    // The zoom keys keep the range at 2 or more; a range below 1 would make an empty
    // cube, so the radar then shows the nearest unit around the ship.
    const double R = c.radarRange >= 1 ? double(c.radarRange) : 1.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-R, R, -R, R, -R, R);
    setCamera(c, true);

    const int view = c.ship != nullptr ? c.ship->radarView() : RadarTop;
    if (view == RadarRear) {
        drawIfPresent(c.radarRearLabel);
    } else if (view == RadarSide) {
        drawIfPresent(c.radarSideLabel);
    } else {
        drawIfPresent(c.radarTopLabel);
    }
    drawIfPresent(c.radarRangeBox);
    // A label leaves depth testing on; the radar shows every object inside the cube
    // whatever lies in front of it, so the test goes off again for the points.
    glDisable(GL_DEPTH_TEST);
    // The fog darkens the main view's distance; on the radar an object at the far side of
    // the cube must show as brightly as one beside the ship.
    const GLboolean fogWasOn = glIsEnabled(GL_FOG);
    glDisable(GL_FOG);
    if (c.world) c.world->drawRadarPoints(float(l.scale));
    if (fogWasOn) glEnable(GL_FOG);
}

void drawGaugePanel(GameContext& c, const FrameLayout& l) {
    glViewport(l.mainWidth, l.height - 2 * l.panelSize, l.panelSize, l.panelSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    loadIdentityMatrices();
    drawPanelFrame();
    drawIfPresent(c.gaugeLabelBox);
    if (c.ship != nullptr) c.ship->drawGauges();
}

void drawStatusPanel(GameContext& c, const FrameLayout& l) {
    glViewport(l.mainWidth, l.height - 3 * l.panelSize, l.panelSize, l.panelSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    drawPanelFrame();
    drawIfPresent(c.levelBox);
    drawIfPresent(c.livesBox);
    updateScoreAndTime(c);
    drawIfPresent(c.scoreBox);
    drawIfPresent(c.timeBox);
}

void drawCreditsPanel(GameContext& c, const FrameLayout& l) {
    glViewport(l.mainWidth, 0, l.panelSize, l.creditsHeight);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(-1, 1, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The one label that is not screen-space: it is placed in this panel's own
    // coordinates and takes the current colour.
    drawIfPresent(c.creditsBox);
}

// One fading message line; returns true once it has faded out and is to be emptied.
bool drawMessageLine(const FrameLayout& l, const char* text, float stampedAt, float red, float green, float blue,
                     int line, unsigned fontBase) {
    const float age = secondsSinceStart() - stampedAt;
    // The raster position takes the current colour, so the colour comes first.
    glColor4f(red, green, blue, (kMessageSeconds - age) * 0.1f);
    glRasterPos3f(scaled(l, kMessageLeft), scaled(l, kMessageLineHeight) * float(line), 0);
    drawBitmapText(text, fontBase);
    return age > kMessageSeconds;
}

void drawOverlayIn(GameContext& c, const FrameLayout& l) {
    const GLboolean depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean blendWasOn = glIsEnabled(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // The sight and the message lines are half-transparent and fading, so the overlay
    // blends whatever the World and the labels left behind.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // Pixels of the main view from its top-left corner, y growing downwards.
    const float fw = float(l.mainWidth);
    const float fh = float(l.height);
    glScalef(2.0f / fw, -2.0f / fh, 1);
    glTranslatef(-fw / 2, -fh / 2, 0);

    glColor3f(0, 1, 0);
    glBegin(GL_LINE_LOOP);
    glVertex2f(0, 0);
    glVertex2f(fw, 0);
    glVertex2f(fw, fh);
    glVertex2f(0, fh);
    glEnd();

    if (c.ship != nullptr && c.state == Playing && c.ship->isInPlay() == 1) {
        const float cx = fw / 2;
        const float cy = fh / 2;
        const float half = scaled(l, kSightHalfSize);
        glColor4f(1, 1, 1, 0.5f);
        glBegin(GL_LINES);
        glVertex2f(cx - half, cy - half);
        glVertex2f(cx - half, cy + half);
        glVertex2f(cx + half, cy + half);
        glVertex2f(cx + half, cy - half);
        glEnd();
    }

    glColor3f(1, 1, 1);
    int line = 1;
    // The watching line does not fade: it stays as long as the run is watched, in the
    // ghost's own colour.
    if (c.watchLine[0] != '\0') {
        glColor3f(1, 0, 1);
        glRasterPos3f(scaled(l, kMessageLeft), scaled(l, kMessageLineHeight) * float(line), 0);
        drawBitmapText(c.watchLine, c.boldFontBase);
        ++line;
    }
    if (c.eventMessage[0] != '\0') {
        if (drawMessageLine(l, c.eventMessage, c.eventMessageTime, 1, 1, 1, line, c.boldFontBase)) {
            c.eventMessage[0] = '\0';
        }
        ++line;
    }
    if (errorLine[0] != '\0') {
        if (drawMessageLine(l, errorLine, errorTime, 1, 0.2f, 0.2f, line, c.boldFontBase)) errorLine[0] = '\0';
    }

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GLenum(matrixMode));
    if (depthWasOn) glEnable(GL_DEPTH_TEST);
    if (!blendWasOn) glDisable(GL_BLEND);
    checkGlError();
}

}  // namespace

void drawFrame(GameContext& c, bool swap) {
    if (c.glContext == nullptr) return;
    if (!platform().makeGlCurrent()) {
        // The frame is lost and the error line says why. A context that stays out of
        // reach is told once, when it goes, not at every frame after.
        const std::string why = platform().takeWindowSystemError();
        if (!c.frameLost) reportError(why.empty() ? "cannot make the drawing context current" : why.c_str());
        c.frameLost = true;
        return;
    }
    c.frameLost = false;
    // With multisampling on the frame is drawn into its target, kept the game area's size.
    if (c.multisampleMode != 0 && c.multisampleTarget != nullptr &&
        (c.multisampleTarget->width() != c.viewWidth || c.multisampleTarget->height() != c.viewHeight)) {
        c.multisampleTarget = MultisampleTarget::create(c.viewWidth, c.viewHeight);
    }
    const MultisampleTarget* target = c.multisampleMode != 0 ? c.multisampleTarget.get() : nullptr;
    if (target != nullptr) target->bind();
    glClear(GL_COLOR_BUFFER_BIT);

    drawPanels(c);
    // A window narrower than the panel column leaves no main view to draw into.
    const FrameLayout l = frameLayout(c.viewWidth, c.viewHeight);
    const ViewRect view = mainViewRect(c);
    if (view.width > 0 && view.height > 0) {
        glViewport(view.x, view.y, view.width, view.height);
        glClear(GL_DEPTH_BUFFER_BIT);
        setMainProjection(c);
        setCamera(c, false);
        glDisable(GL_LIGHTING);
        glPointSize(scaled(l, kStarPointSize));
        if (c.world) c.world->draw();
        // The record notice stands with the World's own finishing notices.
        if (c.recordNotice) c.recordNotice->draw();
        drawMenuHighlight(c);
        drawOverlay(c);
    }
    if (target != nullptr) target->resolve();

    if (swap) {
        platform().swapBuffers();
    } else {
        glFlush();
    }
}

ViewRect mainViewRect(const GameContext& c) {
    const FrameLayout l = frameLayout(c.viewWidth, c.viewHeight);
    return ViewRect{0, 0, l.mainWidth, l.height};
}

void drawPanels(GameContext& c) {
    const FrameLayout l = frameLayout(c.viewWidth, c.viewHeight);
    // Every line of the frame, the World's included, is as wide as a pixel of the
    // 700-pixel layout.
    glLineWidth(scaled(l, kLineWidth));
    drawRadarPanel(c, l);
    drawGaugePanel(c, l);
    drawStatusPanel(c, l);
    drawCreditsPanel(c, l);
    glEnable(GL_DEPTH_TEST);
    checkGlError();
}

void drawOverlay(GameContext& c) { drawOverlayIn(c, frameLayout(c.viewWidth, c.viewHeight)); }

void setMainProjection(GameContext& c) {
    if (c.glContext == nullptr || !platform().makeGlCurrent()) return;
    // The field of view is the vertical one; across, the frustum follows the main view's
    // shape, so a gate is round in a window of any shape (a square view gives a square
    // frustum).
    const double t = kNearPlane * std::tan(c.fieldOfView * kDegreesToRadians / 2);
    const FrameLayout l = frameLayout(c.viewWidth, c.viewHeight);
    const double aspect = l.mainWidth > 0 && l.height > 0 ? double(l.mainWidth) / double(l.height) : 1.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-t * aspect, t * aspect, -t, t, kNearPlane, kFarPlane);
    glMatrixMode(GL_MODELVIEW);
}

void setCamera(GameContext& c, bool radar) {
    if (c.glContext == nullptr || !platform().makeGlCurrent()) return;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (c.ship == nullptr) return;
    if (radar) {
        c.ship->applyRadarCamera();
    } else {
        c.ship->applyCamera();
    }
}

void drawBitmapText(const char* text, unsigned base) {
    if (text == nullptr || base == 0) return;
    // Each byte calls the list of its character code in the font.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
        glCallList(base + *p);
    }
}
