/*
 * Vector length, normalizing and distance take their square root in double and narrow back to
 * float. randomUnit draws from the game's generator. drawWireSphere emits latitude bands between a
 * translate by position and the matching translate back.
 */
#include "world/vec3.h"

#include <GL/gl.h>

#include <cmath>
#include <initializer_list>

#include "world/random_numbers.h"

float Vec3::length() const { return static_cast<float>(std::sqrt(static_cast<double>(lengthSquared()))); }

double Vec3::normalize() {
    const double len = std::sqrt(static_cast<double>(lengthSquared()));
    if (len == 0.0) {
        x = y = z = 0.0f;
        return 0.0;
    }
    x = static_cast<float>(x / len);
    y = static_cast<float>(y / len);
    z = static_cast<float>(z / len);
    return len;
}

double Vec3::distanceTo(Vec3 other) const {
    const float dx = other.x - x;
    const float dy = other.y - y;
    const float dz = other.z - z;
    const float sum = dx * dx + dy * dy + dz * dz;
    return std::sqrt(static_cast<double>(sum));
}

// next() gives 0 to 2^31 - 1, so the remainder is 0 to 54320. For example, 54322 gives 1/54321.
// Each call advances the game's course.
double randomUnit() {
    constexpr long kSteps = 54321;
    return static_cast<double>(gameRandom().next() % kSteps) / static_cast<double>(kSteps);
}

void drawWireSphere(Vec3 position, Vec3 center, double radius, int segments, unsigned primitive) {
    glTranslatef(position.x, position.y, position.z);
    const double r = std::fabs(radius);
    // A negative segment count or radius acts as its absolute value.
    const int n = segments < 0 ? -segments : segments;
    if (n < 4 || r == 0.0) {
        glBegin(GL_POINTS);
        glVertex3f(center.x, center.y, center.z);
        glEnd();
    } else {
        const double pi = M_PI;
        // There are n/2 bands from -pi/2 up to pi/2. For example, n = 8 gives 4 bands, each pi/4
        // tall.
        for (int j = 0; j < n / 2; ++j) {
            const double theta1 = j * 2.0 * pi / n - pi / 2.0;
            const double theta2 = (j + 1) * 2.0 * pi / n - pi / 2.0;
            glBegin(primitive);
            for (int i = 0; i <= n; ++i) {
                const double theta3 = i * 2.0 * pi / n;
                // Each longitude emits the upper vertex and then the lower one, pairing them for a
                // strip-like primitive.
                for (double theta : {theta2, theta1}) {
                    const double ex = std::cos(theta) * std::cos(theta3);
                    const double ey = std::sin(theta);
                    const double ez = std::cos(theta) * std::sin(theta3);
                    // Normals point toward the center.
                    glNormal3f(static_cast<float>(-ex), static_cast<float>(-ey), static_cast<float>(-ez));
                    glVertex3f(static_cast<float>(center.x + r * ex), static_cast<float>(center.y + r * ey),
                               static_cast<float>(center.z + r * ez));
                }
            }
            glEnd();
        }
    }
    // The modelview returns to where it was before the sphere.
    glTranslatef(-position.x, -position.y, -position.z);
}
