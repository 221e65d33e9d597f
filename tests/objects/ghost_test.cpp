#include "objects/ghost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "world/world.h"

namespace {

// A best run whose ship stood at x = its clock, at the start and after three steps.
std::shared_ptr<FlightTrack> straightTrack() {
    auto track = std::make_shared<FlightTrack>();
    for (double clock : {0.0, 1.0 / 128, 2.0 / 128, 3.0 / 128}) {
        track->points.push_back(GhostPoint{clock, Vec3(float(clock * 128), 0, 0), AxisAngle{float(clock), 0, 1, 0}});
    }
    return track;
}

TEST(Ghost, ItIsWhereTheBestRunsShipWasAtTheSameClock) {
    struct StepCase {
        double dt;
        float x;  // the track point shown after the step
    };
    // Whole steps land on their points; a part step shows the last point passed; the
    // end of the run keeps its last point.
    const StepCase kCases[] = {{0.0, 0}, {1.0 / 128, 1}, {0.5 / 128, 1}, {0.5 / 128, 2}, {0.0, 2},
                               {1.0 / 128, 3}, {1.0, 3}};
    Ghost ghost(straightTrack(), nullptr);
    EXPECT_EQ(ghost.position(), Vec3(0, 0, 0));
    double clock = 0.0;
    for (const auto& k : kCases) {
        clock += k.dt;
        EXPECT_EQ(ghost.update(k.dt), UpdateKeep);
        EXPECT_EQ(ghost.clockSeconds(), clock);
        EXPECT_EQ(ghost.position(), Vec3(k.x, 0, 0)) << "at " << clock;
        EXPECT_EQ(ghost.point().orientation.angle, float(k.x / 128)) << "at " << clock;
    }
}

TEST(Ghost, ItTouchesNothingAndNothingTouchesIt) {
    EXPECT_EQ(Ghost(straightTrack(), nullptr).collidesWith, 0);
    // No kind of the game holds the ghost's category among its contacts.
    for (int32_t category : {CategoryPassive, CategoryShip, CategoryBullet, CategoryMine, CategoryHomingMine,
                             CategoryWayGate, CategoryGateKey}) {
        EXPECT_EQ(category & CategoryGhost, 0);
    }
    // An empty track leaves the ghost at the origin and off the radar.
    Ghost empty(std::make_shared<FlightTrack>(), nullptr);
    empty.update(1.0);
    EXPECT_EQ(empty.position(), Vec3(0, 0, 0));
    EXPECT_FALSE(empty.isOnRadar());
}

// Placed behind the ship, the ghost leaves every other object's place in the World's
// list as it would be without it, whatever comes and goes.
TEST(Ghost, BehindTheShipItLeavesTheOrderOfTheRestAsItWas) {
    // An object that leaves the World at the step given.
    class Leaving : public Object {
    public:
        Leaving(int id, int leaveAt) : Object(CategoryBullet, 0), id(id), leaveAt(leaveAt) {}
        int update(double) override { return ++steps == leaveAt ? UpdateDestroy : UpdateKeep; }
        int id, leaveAt, steps = 0;
    };
    auto ids = [](const World& world) {
        std::vector<int> seen;
        for (Object* o : world.activeObjects()) {
            if (auto* l = dynamic_cast<Leaving*>(o)) seen.push_back(l->id);
        }
        return seen;
    };
    World plain, beside;
    for (World* w : {&plain, &beside}) {
        auto* ship = new Leaving(0, 1000);
        w->add(ship);
        for (int i = 1; i <= 6; ++i) w->add(new Leaving(i, i % 3 == 0 ? 2 : 2 + i));
        if (w == &beside) w->addBehind(ship, new Ghost(straightTrack(), ship));
    }
    EXPECT_EQ(beside.activeObjects().size(), plain.activeObjects().size() + 1);
    for (int step = 0; step < 10; ++step) {
        plain.update(1.0 / 128);
        beside.update(1.0 / 128);
        ASSERT_EQ(ids(beside), ids(plain)) << "step " << step;
    }
}

}  // namespace
