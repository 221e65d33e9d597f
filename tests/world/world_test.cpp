/*
 * Checks World's bookkeeping by having each Probe write its updates, contact tests, hits, draws
 * and destructions into one shared log, then comparing the exact sequence. The tests cover how
 * added objects are sorted into the active or passive list, and how an object that leaves gives
 * its slot to the last object or to something it spawned. They also cover which category masks
 * lead to contact tests, the order in which each list is drawn, and the order of destruction by
 * clear and by World's destructor.
 */
#include "world/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// An object that writes what happens to it into a shared log and does what the test
// tells it at its update.
class Probe : public Object {
public:
    // With the default mask of 0 a probe tests no one, as the gate and the plain mine probes show.
    Probe(std::string name, std::vector<std::string>& log, int32_t category = CategoryBullet, int32_t mask = 0)
        : Object(category, mask), name(std::move(name)), log(log) {}
    // The " with queue" suffix shows whether the World took every spawned object before deleting
    // the spawner.
    ~Probe() override { log.push_back("~" + name + (spawnQueue.empty() ? "" : " with queue")); }

    int update(double) override {
        log.push_back(name);
        if (onUpdate) onUpdate(*this);
        return result;
    }
    // Every object in these worlds must be a Probe, since the other side is cast without a check.
    int collide(Object& other) override {
        log.push_back(name + " tests " + static_cast<Probe&>(other).name);
        return collideResult;
    }
    void draw() override { log.push_back("draw " + name); }
    void hit() override { log.push_back(name + " hit"); }

    std::string name;
    std::vector<std::string>& log;
    std::function<void(Probe&)> onUpdate;
    // The value update hands back to the World, for example UpdateRetire or UpdateDestroy.
    int result = UpdateKeep;
    int collideResult = NoHit;
};

// Holds only while every listed object is a Probe.
std::vector<std::string> names(const ObjectView& list) {
    std::vector<std::string> out;
    for (Object* o : list) out.push_back(static_cast<Probe*>(o)->name);
    return out;
}

using Names = std::vector<std::string>;

TEST(World, AddSortsPassiveObjectsIntoTheirOwnList) {
    std::vector<std::string> log;
    World world;
    world.add(new Probe("active", log, CategoryMine));
    world.add(new Probe("passive", log, CategoryPassive));
    EXPECT_EQ(names(world.activeObjects()), Names{"active"});
    EXPECT_EQ(names(world.passive()), Names{"passive"});
}

TEST(World, ASpawnFillingADestroyedSlotIsUpdatedInTheSamePass) {
    std::vector<std::string> log;
    World world;
    auto* p = new Probe("P", log);
    p->onUpdate = [&log](Probe& self) { self.spawn(new Probe("X", log)); };
    p->result = UpdateDestroy;
    world.add(p);
    world.add(new Probe("Q", log));
    world.add(new Probe("R", log));
    world.update(0.01);
    // X takes P's slot and is visited there; R, the last at the start, waits a step.
    EXPECT_EQ(log, (Names{"P", "~P", "X", "Q"}));
    EXPECT_EQ(names(world.activeObjects()), (Names{"X", "Q", "R"}));
}

TEST(World, SpawnedObjectsAreTakenBeforeTheirSpawnerIsDestroyed) {
    std::vector<std::string> log;
    World world;
    auto* p = new Probe("P", log);
    p->onUpdate = [&log](Probe& self) {
        self.spawn(new Probe("X", log, CategoryPassive));
        self.spawn(new Probe("Y", log, CategoryPassive));
    };
    p->result = UpdateDestroy;
    world.add(p);
    world.update(0.01);
    // P's destructor found its queue empty; the last spawned was taken first.
    EXPECT_EQ(log[1], "~P");
    EXPECT_EQ(names(world.passive()), (Names{"Y", "X"}));
}

// The flag lets P spawn only on its first update, so S can show up at most once in the log.
TEST(World, APassiveSpawnDuringTheActivePassIsUpdatedInTheSameStep) {
    std::vector<std::string> log;
    World world;
    auto* p = new Probe("P", log);
    bool spawned = false;
    p->onUpdate = [&log, &spawned](Probe& self) {
        if (!spawned) self.spawn(new Probe("S", log, CategoryPassive));
        spawned = true;
    };
    world.add(p);
    world.update(0.01);
    EXPECT_EQ(log, (Names{"P", "S"}));
}

TEST(World, ContactResultsHitTheTesterTheOtherOrBoth) {
    struct ContactCase {
        int result;
        Names hits;
    };
    // 7 is not one of the named results, and the test expects it to cause no hit, like NoHit.
    const ContactCase kCases[] = {
        {NoHit, {}}, {SelfHit, {"A hit"}}, {OtherHit, {"B hit"}}, {BothHit, {"A hit", "B hit"}}, {7, {}},
    };
    for (const auto& c : kCases) {
        std::vector<std::string> log;
        World world;
        // A is a bullet whose mask takes in mines, and B is a mine with mask 0, so the only test
        // is A on B.
        auto* a = new Probe("A", log, CategoryBullet, CategoryMine);
        a->collideResult = c.result;
        world.add(a);
        world.add(new Probe("B", log, CategoryMine, 0));
        world.update(0.01);
        // Every object is updated before the contact pass starts, so the updates come first in the
        // log.
        Names expected{"A", "B", "A tests B"};
        expected.insert(expected.end(), c.hits.begin(), c.hits.end());
        EXPECT_EQ(log, expected) << "result " << c.result;
    }
}

TEST(World, OnlyMaskedCategoriesAreTestedAndTheShipNeverTests) {
    std::vector<std::string> log;
    World world;
    // Even with a mask of ~0 the ship is expected to make no tests; only the mine (masking ships)
    // and the bullet (masking mines) test.
    world.add(new Probe("ship", log, CategoryShip, ~0));
    world.add(new Probe("mine", log, CategoryMine, CategoryShip));
    world.add(new Probe("bullet", log, CategoryBullet, CategoryMine));
    world.add(new Probe("gate", log, CategoryWayGate, 0));
    world.update(0.01);
    EXPECT_EQ(log, (Names{"ship", "mine", "bullet", "gate", "mine tests ship", "bullet tests mine"}));
}

TEST(World, APairWhoseMasksMeetIsTestedBothWaysAndEachResultCounts) {
    std::vector<std::string> log;
    World world;
    // Two woken homing mines test each other, each direction acting on its own result;
    // B, once hit, still takes the hits of the later tests of the same pass.
    auto* a = new Probe("A", log, CategoryHomingMine, CategoryHomingMine | CategoryShip);
    auto* b = new Probe("B", log, CategoryHomingMine, CategoryHomingMine | CategoryShip);
    // Traced: A tests B and OtherHit hits B; A tests S and hits S; B tests A and SelfHit hits B; B
    // tests S and hits B again, so B is hit three times.
    a->collideResult = OtherHit;
    b->collideResult = SelfHit;
    world.add(a);
    world.add(b);
    world.add(new Probe("S", log, CategoryShip, 0));
    world.update(0.01);
    EXPECT_EQ(log, (Names{"A", "B", "S", "A tests B", "B hit", "A tests S", "S hit", "B tests A", "B hit", "B tests S",
                          "B hit"}));
    // Nothing was removed by the hits.
    EXPECT_EQ(names(world.activeObjects()), (Names{"A", "B", "S"}));
}

// Adding sorts these into active [A1, A2] and passive [P1, P2], so the expected draw order is A2,
// A1, P2, P1.
TEST(World, DrawsEachListFromItsLastObjectToItsFirstActiveOnesFirst) {
    std::vector<std::string> log;
    World world;
    world.add(new Probe("P1", log, CategoryPassive));
    world.add(new Probe("A1", log, CategoryMine));
    world.add(new Probe("P2", log, CategoryPassive));
    world.add(new Probe("A2", log, CategoryShip));
    world.draw();
    EXPECT_EQ(log, (Names{"draw A2", "draw A1", "draw P2", "draw P1"}));
}

TEST(World, ClearDestroysActiveThenRetiredThenPassiveObjects) {
    std::vector<std::string> log;
    World world;
    auto* r = new Probe("R", log);
    r->result = UpdateRetire;
    world.add(new Probe("P", log, CategoryPassive));
    world.add(r);
    world.add(new Probe("A", log));
    // R retires in this update, so at clear it sits in the retired list between the active and
    // passive ones.
    world.update(0.01);
    // Drops the update entries so that only the destructor entries remain.
    log.clear();
    world.clear();
    EXPECT_EQ(log, (Names{"~A", "~R", "~P"}));
}

TEST(World, SpawnIgnoresNullAndTheLastSpawnedIsTakenFirst) {
    std::vector<std::string> log;
    // A spawner outside any World, so its queue is exercised directly.
    Probe spawner("S", log);
    spawner.spawn(static_cast<Object*>(nullptr));
    EXPECT_FALSE(spawner.hasSpawned());
    EXPECT_EQ(spawner.takeSpawned(), nullptr);
    spawner.spawn(new Probe("X", log));
    spawner.spawn(new Probe("Y", log));
    std::unique_ptr<Object> first(spawner.takeSpawned());
    std::unique_ptr<Object> second(spawner.takeSpawned());
    EXPECT_EQ(static_cast<Probe*>(first.get())->name, "Y");
    EXPECT_EQ(static_cast<Probe*>(second.get())->name, "X");
    // Once both are taken the queue is empty again, and a later take yields nullptr rather than a
    // repeat.
    EXPECT_EQ(spawner.takeSpawned(), nullptr);
}

TEST(World, ARetiredObjectIsNoLongerUpdatedAndClearDestroysIt) {
    std::vector<std::string> log;
    World world;
    auto* r = new Probe("R", log);
    r->result = UpdateRetire;
    world.add(r);
    world.add(new Probe("K", log, CategoryPassive));
    world.update(0.01);
    EXPECT_EQ(names(world.retired()), Names{"R"});
    EXPECT_TRUE(world.activeObjects().empty());
    log.clear();
    // The retired R is skipped, while the passive K is still updated.
    world.update(0.01);
    EXPECT_EQ(log, Names{"K"});
    log.clear();
    world.clear();
    EXPECT_EQ(log, (Names{"~R", "~K"}));
    EXPECT_TRUE(world.retired().empty());
    EXPECT_TRUE(world.passive().empty());
    // A second clear finds every list empty and destroys nothing, so the log stays at two entries.
    world.clear();
    EXPECT_EQ(log.size(), 2u);
}

// With [A, B, C], A leaves, C moves into slot 0 and is visited next, then B, which leaves the list
// as [C, B]; the same holds for the passive list.
TEST(World, TheLastObjectTakesTheSlotOfOneThatLeavesAndIsUpdatedInTheSamePass) {
    struct LeaveCase {
        const char* name;
        int32_t category;
        int result;
        Names log;
        Names retired;
    };
    const LeaveCase kCases[] = {
        {"an active object retires", CategoryBullet, UpdateRetire, {"A", "C", "B"}, {"A"}},
        {"an active object is destroyed", CategoryBullet, UpdateDestroy, {"A", "~A", "C", "B"}, {}},
        {"a passive object retires", CategoryPassive, UpdateRetire, {"A", "C", "B"}, {"A"}},
        {"a passive object is destroyed", CategoryPassive, UpdateDestroy, {"A", "~A", "C", "B"}, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        World world;
        auto* a = new Probe("A", log, c.category);
        a->result = c.result;
        world.add(a);
        world.add(new Probe("B", log, c.category));
        world.add(new Probe("C", log, c.category));
        world.update(0.01);
        EXPECT_EQ(log, c.log);
        // Reads the list that this category was sorted into.
        const auto& list = c.category == CategoryPassive ? world.passive() : world.activeObjects();
        EXPECT_EQ(names(list), (Names{"C", "B"}));
        EXPECT_EQ(names(world.retired()), c.retired);
    }
}

// Unlike clear, the destructor is expected to free the passive list before the retired one.
TEST(World, ADestroyedWorldDestroysEveryList) {
    std::vector<std::string> log;
    {
        World world;
        auto* r = new Probe("R", log);
        r->result = UpdateRetire;
        world.add(r);
        world.add(new Probe("A", log));
        world.add(new Probe("P", log, CategoryPassive));
        world.update(0.01);
        log.clear();
    }
    EXPECT_EQ(log, (Names{"~A", "~P", "~R"}));
}

}  // namespace
