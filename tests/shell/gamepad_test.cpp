// The pads through SDL's own virtual joystick: plugged in and out, their sticks,
// triggers and buttons, their rumble, and the mappings that make a joystick a pad.
#include "shell/gamepad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/support/virtual_pad.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary folder to hold a mappings file, plus its own Gamepads. TearDown
// stops the pads and then requires SDL's joystick subsystem to be fully shut down, so a test that
// leaves an init unmatched fails there.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so pattern must be a writable array, and
        // afterwards it holds the new folder's name.
        char pattern[] = "/tmp/zarvik_pads_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    // The pads start and stop SDL's joysticks as the game does; nothing of SDL is left.
    void TearDown() override {
        pads.stop();
        // Zero means every init of the joystick subsystem was matched by a quit. Tests that init
        // SDL themselves must quit it before this runs.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
        fs::remove_all(folder);
    }

    // Hands the pads every event waiting, as the main loop does; the inputs they gave.
    std::vector<PadInput> pump() {
        std::vector<PadInput> inputs;
        // Pumping moves the virtual pads' latest state into SDL's queue; without it, axis and
        // button changes made since the last call may not be polled.
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            // Every polled event goes to handleEvent, not only pad events. The inputs from all of
            // them are joined in arrival order, and unplugged latches true once any answer reports
            // an unplug.
            const PadEvent answer = pads.handleEvent(e);
            inputs.insert(inputs.end(), answer.inputs.begin(), answer.inputs.end());
            unplugged = unplugged || answer.unplugged;
        }
        return inputs;
    }

    void writeMappings(const std::string& text) {
        // Binary mode writes the text byte for byte. gamecontrollerdb.txt in the folder is the
        // file that pads.start(folder) is given to read.
        std::ofstream out(folder + "/gamecontrollerdb.txt", std::ios::binary);
        out << text;
    }

    std::string plainMapping() {
        // The subsystem is up only long enough to ask for the plain joystick's GUID. It is quit
        // again so the init count stays balanced for TearDown. The mapping maps raw button 0 to a
        // and axis 3 to the right trigger.
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        const std::string guid = VirtualPad::plainGuid();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return guid + ",Zarvik Test Stick,a:b0,b:b1,x:b2,start:b3,leftx:a0,lefty:a1,rightx:a2,righttrigger:a3,"
                      "platform:Linux,\n";
    }

    std::string folder;
    Gamepads pads;
    // Stays true after any unplug until a test clears it itself.
    bool unplugged = false;
};

TEST_F(GamepadTest, APadPluggedInAtAnyMomentIsOpenedAndItsSticksAreRead) {
    ASSERT_TRUE(pads.start(folder));
    EXPECT_EQ(pads.count(), 0);
    VirtualPad pad;
    ASSERT_TRUE(pad.attach());
    pump();
    ASSERT_EQ(pads.count(), 1);
    EXPECT_EQ(pads.names().size(), 1u);

    // Before any axis moves, the left stick reads exactly zero.
    EXPECT_EQ(pads.sticks().left.x, 0.0f);
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, -0.5f);
    pad.setAxis(SDL_CONTROLLER_AXIS_RIGHTX, -1.0f);
    pump();
    const PadSticks s = pads.sticks();
    EXPECT_FLOAT_EQ(s.left.x, 1.0f);
    // -0.5 is checked only to within 1e-4, while the full deflections of ±1 are checked to float
    // precision.
    EXPECT_NEAR(s.left.y, -0.5f, 1e-4f);
    // The right stick's x comes out as roll.
    EXPECT_FLOAT_EQ(s.roll, -1.0f);
    // The right stick's up and down do nothing.
    pad.setAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0.0f);
    pad.setAxis(SDL_CONTROLLER_AXIS_RIGHTY, 1.0f);
    pump();
    EXPECT_EQ(pads.sticks().roll, 0.0f);
}

TEST_F(GamepadTest, ATriggerPastHalfwayIsThrustAndXIsTheBrake) {
    ASSERT_TRUE(pads.start(folder));
    VirtualPad pad;
    ASSERT_TRUE(pad.attach());
    pump();
    struct TriggerCase {
        SDL_GameControllerAxis trigger;
        float pressed;
        Key key;
        bool held;
    };
    // The pairs 0.52 held and 0.48 not held put the cut just around halfway. The last cases show
    // each trigger holds only its own key: right gives W, left gives S.
    const TriggerCase kCases[] = {
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.6f, Key::W, true},  {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.4f, Key::W, false},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.52f, Key::W, true}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.48f, Key::W, false},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f, Key::W, true},  {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f, Key::S, false},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.7f, Key::S, true},   {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.3f, Key::S, false},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f, Key::W, false},
    };
    for (const auto& c : kCases) {
        // Both triggers are zeroed before each case, so a trigger left pressed by the previous
        // case cannot hold a key in this one.
        pad.setTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
        pad.setTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
        pad.setTrigger(c.trigger, c.pressed);
        pump();
        EXPECT_EQ(pads.holds(c.key), c.held) << "trigger " << int(c.trigger) << " at " << c.pressed;
    }
    pad.setTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
    EXPECT_FALSE(pads.holds(Key::Space));
    pad.setButton(SDL_CONTROLLER_BUTTON_X, true);
    pump();
    EXPECT_TRUE(pads.holds(Key::Space));
    // While X is held, only Space is held: none of the steering, thrust or other keys.
    for (Key other : {Key::A, Key::D, Key::W, Key::S, Key::Shift, Key::Control}) EXPECT_FALSE(pads.holds(other));
    pad.setButton(SDL_CONTROLLER_BUTTON_X, false);
    pump();
    EXPECT_FALSE(pads.holds(Key::Space));
}

TEST_F(GamepadTest, EachButtonPressedIsOneInput) {
    ASSERT_TRUE(pads.start(folder));
    VirtualPad pad;
    ASSERT_TRUE(pad.attach());
    pump();
    struct ButtonCase {
        SDL_GameControllerButton button;
        std::vector<PadInput> inputs;
    };
    const ButtonCase kCases[] = {
        {SDL_CONTROLLER_BUTTON_A, {PadInput::A}},
        {SDL_CONTROLLER_BUTTON_B, {PadInput::B}},
        {SDL_CONTROLLER_BUTTON_START, {PadInput::Start}},
        {SDL_CONTROLLER_BUTTON_BACK, {PadInput::Back}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {PadInput::DpadUp}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {PadInput::DpadDown}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {PadInput::DpadLeft}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {PadInput::DpadRight}},
        // X is polled as the brake; Y and the shoulders have no part.
        {SDL_CONTROLLER_BUTTON_X, {}},
        {SDL_CONTROLLER_BUTTON_Y, {}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
    };
    for (const auto& c : kCases) {
        pad.setButton(c.button, true);
        // A press yields its inputs once, on that pump only; the two pumps after it must stay
        // empty.
        EXPECT_EQ(pump(), c.inputs) << int(c.button);
        // Held, nothing more; released, nothing.
        EXPECT_TRUE(pump().empty());
        pad.setButton(c.button, false);
        EXPECT_TRUE(pump().empty()) << int(c.button);
    }
}

TEST_F(GamepadTest, TheLeftStickStepsOncePastHalfwayUntilItComesBackToTheCentre) {
    ASSERT_TRUE(pads.start(folder));
    VirtualPad pad;
    ASSERT_TRUE(pad.attach());
    pump();
    struct PushCase {
        SDL_GameControllerAxis axis;
        float value;
        std::vector<PadInput> inputs;
    };
    // The cases share one pad and run in order, each depending on where the last left the stick.
    // 0.6 steps down; 0.9, 0.4 and 0.6 give nothing because the stick never neared the centre; 0.1
    // counts as the centre, so 0.7 steps again. -0.55 is already enough to step.
    const PushCase kCases[] = {
        {SDL_CONTROLLER_AXIS_LEFTY, 0.6f, {PadInput::StickDown}},
        {SDL_CONTROLLER_AXIS_LEFTY, 0.9f, {}},
        {SDL_CONTROLLER_AXIS_LEFTY, 0.4f, {}},
        // Not back near the centre yet: no second step.
        {SDL_CONTROLLER_AXIS_LEFTY, 0.6f, {}},
        {SDL_CONTROLLER_AXIS_LEFTY, 0.1f, {}},
        {SDL_CONTROLLER_AXIS_LEFTY, 0.7f, {PadInput::StickDown}},
        // Straight over to the other side is a step that way.
        {SDL_CONTROLLER_AXIS_LEFTY, -0.8f, {PadInput::StickUp}},
        {SDL_CONTROLLER_AXIS_LEFTY, 0.0f, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, -0.55f, {PadInput::StickLeft}},
        {SDL_CONTROLLER_AXIS_LEFTX, 0.2f, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, 1.0f, {PadInput::StickRight}},
        // The right stick steps nothing.
        {SDL_CONTROLLER_AXIS_RIGHTY, 1.0f, {}},
        {SDL_CONTROLLER_AXIS_RIGHTX, -1.0f, {}},
    };
    for (const auto& c : kCases) {
        pad.setAxis(c.axis, c.value);
        EXPECT_EQ(pump(), c.inputs) << "axis " << int(c.axis) << " at " << c.value;
    }
}

TEST_F(GamepadTest, AnUnpluggedPadIsClosedAndSaysSoAndCanComeBack) {
    ASSERT_TRUE(pads.start(folder));
    VirtualPad pad;
    ASSERT_TRUE(pad.attach());
    pump();
    // Stick and trigger are pushed first, so the unplug can be seen to clear them.
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    pad.setTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    pump();
    ASSERT_TRUE(pads.holds(Key::W));
    EXPECT_FALSE(unplugged);
    pad.detach();
    pump();
    EXPECT_TRUE(unplugged);
    EXPECT_EQ(pads.count(), 0);
    // The unplugged pad's held keys and stick readings are dropped, not frozen at their last
    // values.
    EXPECT_FALSE(pads.holds(Key::W));
    EXPECT_EQ(pads.sticks().left.x, 0.0f);

    // The latch is cleared so that plugging back in can be shown not to report an unplug.
    unplugged = false;
    ASSERT_TRUE(pad.attach());
    pump();
    EXPECT_EQ(pads.count(), 1);
    EXPECT_FALSE(unplugged);
}

TEST_F(GamepadTest, WithTwoPadsThePadPushedFurthestSteers) {
    ASSERT_TRUE(pads.start(folder));
    VirtualPad first, second;
    ASSERT_TRUE(first.attach());
    ASSERT_TRUE(second.attach());
    pump();
    ASSERT_EQ(pads.count(), 2);
    first.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.3f);
    second.setAxis(SDL_CONTROLLER_AXIS_LEFTY, -0.8f);
    first.setAxis(SDL_CONTROLLER_AXIS_RIGHTX, -0.9f);
    second.setAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0.5f);
    second.setTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    pump();
    const PadSticks s = pads.sticks();
    // left.x is 0, not the first pad's 0.3. The left stick comes whole from the pad pushed
    // furthest, so the second pad's (0, -0.8) wins. Roll is chosen on its own, so the first pad's
    // -0.9 beats 0.5.
    EXPECT_EQ(s.left.x, 0.0f);
    EXPECT_NEAR(s.left.y, -0.8f, 1e-4f);
    EXPECT_NEAR(s.roll, -0.9f, 1e-4f);
    EXPECT_TRUE(pads.holds(Key::S));
    // The other pad going leaves this one at work.
    second.detach();
    pump();
    EXPECT_TRUE(unplugged);
    EXPECT_EQ(pads.count(), 1);
    // With the second pad gone, the first pad's left stick of 0.3 is read again.
    EXPECT_NEAR(pads.sticks().left.x, 0.3f, 1e-4f);
}

TEST_F(GamepadTest, EveryPadThatCanRumbles) {
    ASSERT_TRUE(pads.start(folder));
    VirtualPad first, second;
    ASSERT_TRUE(first.attach());
    ASSERT_TRUE(second.attach());
    pump();
    // Long enough that SDL sends no stop while the test looks.
    pads.rumble(1000, 40000, 10000);
    ASSERT_EQ(first.rumbles.size(), 1u);
    EXPECT_EQ(first.rumbles[0].low, 1000);
    EXPECT_EQ(first.rumbles[0].high, 40000);
    // Every attached pad gets the rumble, not only the first.
    ASSERT_EQ(second.rumbles.size(), 1u);
    // Strengths out of range are held to it.
    pads.rumble(-5, 70000, 10000);
    EXPECT_EQ(first.rumbles.back().low, 0);
    EXPECT_EQ(first.rumbles.back().high, 65535);
}

TEST_F(GamepadTest, AJoystickBecomesAPadThroughTheMappingsInTheDataFolder) {
    // The mapping is built before any pads.start, so its brief init and quit of the subsystem
    // never overlaps the pads' own.
    const std::string mapping = plainMapping();
    {
        // Without a mapping the plain joystick is no pad.
        ASSERT_TRUE(pads.start(folder));
        VirtualPad plain(true);
        ASSERT_TRUE(plain.attach());
        pump();
        EXPECT_EQ(pads.count(), 0);
        // The pads stop here and start again below, so the mappings file written next is read at
        // that start.
        pads.stop();
    }
    // The mapping follows a comment line, so the reader must pass over lines starting with #.
    writeMappings("# pads of our own\n" + mapping);
    ASSERT_TRUE(pads.start(folder));
    VirtualPad plain(true);
    ASSERT_TRUE(plain.attach());
    pump();
    ASSERT_EQ(pads.count(), 1);
    // Raw joystick button 0 is what the mapping names a, so it must arrive as PadInput::A.
    plain.setButton(SDL_GameControllerButton(0), true);
    EXPECT_EQ(pump(), std::vector<PadInput>{PadInput::A});
    // The pad's name comes from the mapping line, not from the joystick.
    EXPECT_EQ(pads.names(), std::vector<std::string>{"Zarvik Test Stick"});
}

TEST_F(GamepadTest, AJoystickPluggedInBeforeTheStartIsOpenedByTheMappingsInTheDataFolder) {
    const std::string mapping = plainMapping();
    writeMappings(mapping);
    // SDL's joysticks are running before the pads start, as another part of a program might have them.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    {
        VirtualPad plain(true);
        ASSERT_TRUE(plain.attach());
        // The joystick is attached before start, so start itself must open it; the count is
        // already 1 before any pump.
        ASSERT_TRUE(pads.start(folder));
        EXPECT_EQ(pads.count(), 1);
        pump();
        // The add event still queued for that joystick must not open it a second time.
        EXPECT_EQ(pads.count(), 1);
        pads.stop();
    }
    // This quit matches the test's own init, so TearDown sees the subsystem down.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(GamepadTest, AJoystickBecomesAPadThroughTheMappingsOfTheEnvironment) {
    const std::string mapping = plainMapping();
    // The mapping comes only from SDL_GAMECONTROLLERCONFIG; the folder has no mappings file at
    // all.
    ScopedEnv config("SDL_GAMECONTROLLERCONFIG", mapping.c_str());
    ASSERT_TRUE(pads.start(folder));
    VirtualPad plain(true);
    ASSERT_TRUE(plain.attach());
    pump();
    EXPECT_EQ(pads.count(), 1);
}

TEST_F(GamepadTest, AHostileMappingsFileIsPassedOverAndThePadsStillWork) {
    // Three bad contents: a short run of raw bytes, nonsense lines with one 5000-character line,
    // and a mapping line with impossible bindings.
    const std::string kFiles[] = {
        std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20),
        "nonsense,,,\n,\n" + std::string(5000, 'x') + "\n",
        "030000000000000000000000000000000,Broken,a:b999999,leftx:a-4,platform:Linux,\n",
    };
    for (const std::string& file : kFiles) {
        writeMappings(file);
        // For each file, start must still succeed and an ordinary pad still works. The pad is
        // unplugged and the pads stopped so the next file is read on a fresh start.
        ASSERT_TRUE(pads.start(folder));
        VirtualPad pad;
        ASSERT_TRUE(pad.attach());
        pump();
        EXPECT_EQ(pads.count(), 1);
        pad.setButton(SDL_CONTROLLER_BUTTON_START, true);
        EXPECT_EQ(pump(), std::vector<PadInput>{PadInput::Start});
        pad.detach();
        pump();
        pads.stop();
    }
    // A folder where the file would be is no file at all.
    fs::remove(folder + "/gamecontrollerdb.txt");
    // With a directory at the file's path, start still returns true.
    fs::create_directory(folder + "/gamecontrollerdb.txt");
    EXPECT_TRUE(pads.start(folder));
}

}  // namespace
