// The backdrop of white points around the scene. The points go to GL once, into a
// display list, and every frame replays it at the eight corners around the centre.
#include "objects/stars.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

constexpr double kFullTurnDegrees = 360.0;
// Level starfields fill a 100-unit cube, the screens' starfields a 200-unit one.
constexpr double kLevelCubeSize = 100.0;
constexpr double kScreenCubeSize = 200.0;

// The walk that puts a copy of the points at each offset (+-50, +-50, +-50) and
// returns to where it started.
constexpr float kTileMoves[9][3] = {
    {50, 50, 50}, {-100, 0, 0}, {0, -100, 0}, {100, 0, 0}, {0, 0, -100},
    {-100, 0, 0}, {0, 100, 0},  {100, 0, 0},  {-50, -50, 50},
};

std::vector<float> randomCube(int count, double size) {
    std::vector<float> points;
    if (count <= 0) return points;
    points.reserve(static_cast<size_t>(count) * 3);
    // Star by star, x, y, z in that order.
    for (int i = 0; i < count * 3; ++i) points.push_back(static_cast<float>(size * randomUnit() - size / 2.0));
    return points;
}

}  // namespace

Stars::Stars(float x, float y, float z, int count)
    : Object(CategoryPassive, 0), points(randomCube(count, kLevelCubeSize)), count_(count), centre(x, y, z) {}

Stars::Stars(int count)
    : Object(CategoryPassive, 0), points(randomCube(count, kScreenCubeSize)), count_(count), centre(0, 0, 0) {}

Stars::~Stars() {
    if (pointList != 0) glDeleteLists(pointList, 1);
    if (tiledList != 0) glDeleteLists(tiledList, 1);
}

void Stars::spin(double rate) {
    spinRate = rate;
    spinning = 1;
    spinAngle = 0.0;
}

int Stars::update(double dt) {
    spinAngle += dt;
    if (spinAngle > kFullTurnDegrees) spinAngle -= kFullTurnDegrees;
    return UpdateKeep;
}

void Stars::draw() {
    if (pointList == 0) {
        pointList = glGenLists(1);
        if (pointList == 0) {
            std::printf("Got null display lsit\n");
            return;
        }
        glNewList(pointList, GL_COMPILE);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBegin(GL_POINTS);
        for (size_t i = 0; i + 2 < points.size(); i += 3) glVertex3f(points[i], points[i + 1], points[i + 2]);
        glEnd();
        glEndList();
    }
    if (tiledList == 0) {
        tiledList = glGenLists(1);
        if (tiledList == 0) {
            std::printf("Got null display list\n");
            return;
        }
        glNewList(tiledList, GL_COMPILE);
        for (int i = 0; i < 8; ++i) {
            glTranslatef(kTileMoves[i][0], kTileMoves[i][1], kTileMoves[i][2]);
            glCallList(pointList);
        }
        glTranslatef(kTileMoves[8][0], kTileMoves[8][1], kTileMoves[8][2]);
        glEndList();
    }
    const double turn = turnDegrees();
    glTranslatef(centre.x, centre.y, centre.z);
    if (spinning) glRotatef(static_cast<float>(turn), 0.0f, 1.0f, 0.0f);
    glCallList(tiledList);
    if (spinning) glRotatef(static_cast<float>(-turn), 0.0f, 1.0f, 0.0f);
    glTranslatef(-centre.x, -centre.y, -centre.z);
}
