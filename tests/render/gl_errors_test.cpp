/*
 * Checks that reportError turns a message into one line of the form "Error: <text>(at time: N.N
 * secs)", timed by the fake platform's clock. The line is kept in errorLine, its time in
 * errorTime, and the same line is sent once to the debug output. The fixture clears these globals
 * before and after each test, so no line is carried from one test into the next.
 */
#include "render/gl_errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/game_context.h"
#include "tests/support/fake_platform.h"

namespace {

class GlErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        programStart = 0;
        errorLine[0] = '\0';
        errorTime = 0.0f;
    }
    void TearDown() override { errorLine[0] = '\0'; }

    FakePlatform fake;
};

TEST_F(GlErrorsTest, AnErrorBecomesOneTimedLineOnTheOverlayAndTheDebugOutput) {
    struct ErrorCase {
        double atSeconds;
        std::string text;
        std::string line;
    };
    const std::string longText(300, 'x');
    const ErrorCase kCases[] = {
        {1.54, "invalid enumerant", "Error: invalid enumerant(at time: 1.5 secs)"},
        {2.0, "", "Error: (at time: 2.0 secs)"},
        // The text is shown as it is, never read as a format.
        {3.25, "100%s %d done", "Error: 100%s %d done(at time: 3.2 secs)"},
        // A long text is cut so the whole line keeps to 255 characters.
        {4.0, longText, ("Error: " + longText).substr(0, 255)},
    };
    for (const ErrorCase& c : kCases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        // Moves the fake clock on to the case's time. The cases stand in rising order, so the step
        // is never negative.
        fake.advanceSeconds(c.atSeconds - fake.seconds);
        reportError(c.text.c_str());
        EXPECT_EQ(std::string(errorLine), c.line);
        EXPECT_LE(std::strlen(errorLine), 255u);
        EXPECT_FLOAT_EQ(errorTime, float(c.atSeconds));
        ASSERT_FALSE(fake.debugLines.empty());
        EXPECT_EQ(fake.debugLines.back(), c.line);
    }
    EXPECT_EQ(fake.debugLines.size(), 4u);
}

}  // namespace
