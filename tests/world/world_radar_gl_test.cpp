/*
 * Draws a World's radar with Blip objects placed directly in window coordinates, then reads back
 * the grey target line. The line runs from the ship to the first current object in list order,
 * whatever its category. With no ship, or no current object, no line is drawn, while the points
 * still are. An object of CategoryPassive gets no point.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/gl_fixture.h"
#include "world/world.h"

namespace {

// A radar blip of a given colour at a place in the radar's (here: the window's) coordinates.
class Blip : public Object {
public:
    Blip(int32_t category, Vec3 at, Vec3 colour, int current) : Object(category, 0), at(at), colour(colour) {
        // A value of 1 makes the blip a candidate target, 0 keeps it out.
        isCurrent = current;
    }
    int update(double) override { return UpdateKeep; }
    Vec3 position() override { return at; }
    void setRadarColor() override { glColor3f(colour.x, colour.y, colour.z); }
    Vec3 at;
    Vec3 colour;
};

// The ship stands at pixel (225, 175).
const Vec3 kShipAt(-0.5f, -0.5f, 0);
const Vec3 kAboveShip(-0.5f, 0.5f, 0);  // a line to it stands at x pixel 225
const Vec3 kRightOfShip(0.5f, -0.5f, 0);  // a line to it lies at y pixel 175
const Vec3 kRed(1, 0, 0);
const Vec3 kGreen(0, 1, 0);
const Vec3 kWhite(1, 1, 1);

class WorldRadarGl : public GlFixture {
protected:
    // Pixels of the grey target line in a small box around (x, y).
    int greyAround(int x, int y) {
        const auto d = readRgb(x - 3, y - 3, 7, 7);
        int n = 0;
        for (size_t i = 0; i < d.size(); i += 3) {
            const bool grey = std::abs(d[i] - 178) <= 3 && std::abs(d[i + 1] - 178) <= 3 && std::abs(d[i + 2] - 178) <= 3;
            n += grey ? 1 : 0;
        }
        return n;
    }
    // Row 350 lies midway between the ship at row 175 and the point above it at row 525.
    bool lineGoesUp() { return greyAround(225, 350) > 0; }
    // Column 450 lies midway between the ship at column 225 and the point to its right at column
    // 675.
    bool lineGoesRight() { return greyAround(450, 175) > 0; }
};

TEST_F(WorldRadarGl, TheLineGoesToTheCurrentObjectNearestTheFront) {
    World world;
    world.add(new Blip(CategoryShip, kShipAt, kWhite, 0));
    world.add(new Blip(CategoryMine, kAboveShip, kRed, 1));
    // Both targets are current, so only their order in the list picks the line's end.
    world.add(new Blip(CategoryWayGate, kRightOfShip, kGreen, 1));
    world.drawRadarPoints();
    EXPECT_TRUE(lineGoesUp());
    EXPECT_FALSE(lineGoesRight());
    // Every object has its point in its own radar colour.
    const auto right = pixel(675, 175);
    EXPECT_LT(right[0], 40);
    EXPECT_GT(right[1], 200);
    // The ship's own point is drawn too.
    EXPECT_TRUE(isLit(225, 175));
}

TEST_F(WorldRadarGl, TheOrderOfTheListDecidesNotTheKind) {
    World world;
    world.add(new Blip(CategoryWayGate, kRightOfShip, kGreen, 1));
    world.add(new Blip(CategoryShip, kShipAt, kWhite, 0));
    world.add(new Blip(CategoryMine, kAboveShip, kRed, 1));
    world.drawRadarPoints();
    EXPECT_TRUE(lineGoesRight());
    EXPECT_FALSE(lineGoesUp());
    // The mine's red point stands at (225, 525).
    const auto up = pixel(225, 525);
    EXPECT_GT(up[0], 200);
    EXPECT_LT(up[1], 40);
}

TEST_F(WorldRadarGl, NoLineWithoutAShipOrWithoutATarget) {
    {
        World world;
        // There is no ship here, but the points are still drawn.
        world.add(new Blip(CategoryMine, kAboveShip, kRed, 1));
        world.add(new Blip(CategoryWayGate, kRightOfShip, kGreen, 1));
        world.drawRadarPoints();
        EXPECT_FALSE(lineGoesUp());
        EXPECT_FALSE(lineGoesRight());
        EXPECT_TRUE(isLit(225, 525));
    }
    resetState();
    {
        World world;
        world.add(new Blip(CategoryShip, kShipAt, kWhite, 0));
        // The only other object is not current, so there is nothing to aim the line at.
        world.add(new Blip(CategoryMine, kAboveShip, kRed, 0));
        world.drawRadarPoints();
        EXPECT_FALSE(lineGoesUp());
        EXPECT_TRUE(isLit(225, 175));
    }
}

TEST_F(WorldRadarGl, PassiveObjectsHaveNoPoint) {
    World world;
    // The passive blip sits at the window's centre, pixel (450, 350).
    world.add(new Blip(CategoryPassive, Vec3(0, 0, 0), kWhite, 1));
    world.add(new Blip(CategoryShip, kShipAt, kWhite, 0));
    world.drawRadarPoints();
    EXPECT_EQ(litCount(440, 340, 20, 20), 0);
    EXPECT_FALSE(lineGoesUp());
    EXPECT_EQ(litCount(400, 300, 100, 100), 0);
}

}  // namespace
