// Display set-up: the size the full-screen program takes, the ring size from the height, and the seed.
#include <gtest/gtest.h>

#include <vector>

#include "game_fixture.h"
#include "platform/headless/headless.h"

namespace orvane::testing {
namespace {

class DisplaySetUp : public HeadlessGame {};

TEST_F(DisplaySetUp, FullScreenTakesTheLastLandscapeModeAndShrinksTheRingAbove1000Rows) {
    struct Case {
        const char* name;
        std::vector<plat::DisplayMode> modes;
        int32_t W, H, segmentLimit;
    };
    const Case cases[] = {
        {"portrait last", {{1024, 768, 32, 60}, {1280, 1024, 32, 60}, {1024, 1280, 32, 60}}, 1280, 1024, 12000},
        {"square last", {{1024, 768, 32, 60}, {1280, 1024, 32, 60}, {1280, 1280, 32, 60}}, 1280, 1024, 12000},
        {"last, not largest", {{1920, 1080, 32, 60}, {1024, 768, 16, 75}}, 1024, 768, 15000},
        {"1000 rows", {{1280, 1000, 32, 60}}, 1280, 1000, 15000},
        {"1001 rows", {{1600, 1001, 32, 60}}, 1600, 1001, 12000},
    };
    for (const Case& c : cases) {
        plat::headless::reset();
        plat::headless::setDisplayModes(c.modes);
        start(DisplayChoice::desktop, false);
        EXPECT_EQ(g->W, c.W) << c.name;
        EXPECT_EQ(g->H, c.H) << c.name;
        EXPECT_EQ(g->segmentLimit, c.segmentLimit) << c.name;
        const plat::headless::OpenedDisplay d = plat::headless::openedDisplay();
        EXPECT_EQ(d.width, c.W) << c.name;
        EXPECT_EQ(d.height, c.H) << c.name;
        EXPECT_TRUE(d.fullScreen) << c.name;
        EXPECT_EQ(d.depth, 1) << c.name;
    }
}

TEST_F(DisplaySetUp, TheSeedComesFromTheSystemCountNotTheGameClock) {
    // The first draws of the start-up fills tell one seed from another.
    auto firstDraws = [&](int64_t gameClock, uint32_t systemCount) {
        plat::headless::reset();
        plat::headless::setClock(gameClock);
        plat::headless::setSystemClock(systemCount);
        start(DisplayChoice::window800x600, false);
        return std::vector<float>{g->flyers.x[0], g->flyers.vx[0], g->tips.wobblePhase[0], g->motes.x[0]};
    };
    EXPECT_EQ(firstDraws(0, 5000), firstDraws(123456, 5000));
    EXPECT_NE(firstDraws(0, 5000), firstDraws(0, 5001));
}

}  // namespace
}  // namespace orvane::testing
