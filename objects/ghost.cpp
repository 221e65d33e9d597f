#include "objects/ghost.h"

#include <GL/gl.h>

#include <utility>

#include "core/settings.h"

namespace {

// The dart in the ship's own frame, nose ahead along -z: a flat arrowhead with a fin,
// about as large as the ship's own reach.
const float kDart[][3] = {
    {0.0f, 0.0f, -0.2f},    // nose
    {-0.1f, 0.0f, 0.075f},  // left wing tip
    {0.0f, 0.0f, 0.025f},   // tail
    {0.1f, 0.0f, 0.075f},   // right wing tip
    {0.0f, 0.06f, 0.075f},  // fin top
};
// The outline, then the fin from the nose over its top to the tail.
const int kOutline[] = {0, 1, 2, 3};
const int kFin[] = {0, 4, 2};

const GhostPoint kNowhere{};

}  // namespace

Ghost::Ghost(std::shared_ptr<const FlightTrack> track, Object* player)
    : Object(CategoryGhost, 0), track_(std::move(track)), player(player) {}

int Ghost::update(double dt) {
    clock += dt;
    const std::vector<GhostPoint>& points = track_->points;
    while (at + 1 < points.size() && points[at + 1].clock <= clock) ++at;
    return UpdateKeep;
}

const GhostPoint& Ghost::point() const { return track_->points.empty() ? kNowhere : track_->points[at]; }

bool Ghost::isOnRadar() { return settings.ghosts != 0 && !track_->points.empty(); }

void Ghost::setRadarColor() { glColor3f(kGhostRed, kGhostGreen, kGhostBlue); }

void Ghost::draw() {
    if (!isOnRadar()) return;
    const GhostPoint& p = point();
    // Where the two ships fly as one (the start, above all) the player sees no ghost.
    if (player != nullptr && p.position.vectorTo(player->position()).lengthSquared() <
                                 kGhostHiddenWithin * kGhostHiddenWithin) {
        return;
    }
    glPushMatrix();
    // The ship's camera turns the world by its orientation about the ship; the dart is
    // turned the other way, into the world.
    glTranslatef(p.position.x, p.position.y, p.position.z);
    glRotatef(-p.orientation.angle, p.orientation.x, p.orientation.y, p.orientation.z);
    glColor3f(kGhostRed, kGhostGreen, kGhostBlue);
    glBegin(GL_LINE_LOOP);
    for (int i : kOutline) glVertex3fv(kDart[i]);
    glEnd();
    glBegin(GL_LINE_STRIP);
    for (int i : kFin) glVertex3fv(kDart[i]);
    glEnd();
    glPopMatrix();
}
