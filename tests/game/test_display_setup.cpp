// Resources and display set-up: the pictures' pivots, the size the full-screen program takes, the ring
// size from the height, and the seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/headless/headless.h"

namespace orvane::testing {
namespace {

class DisplaySetUp : public HeadlessGame {};

// Every picture the start-up loads, in load order, with the pivot it leaves on it: a wrong pivot
// draws its picture beside the point it stands for (the stem's blob beside its leaves and contact).
TEST_F(DisplaySetUp, EveryPictureCarriesItsPivot) {
    struct Picture {
        const char* file;
        float pivotX, pivotY;
    };
    const Picture pictures[] = {
        {"black3.png", 30, 18},   {"square.png", 13, 12},   {"triangle.png", 54, 76}, {"background.png", 0, 0},
        {"title.png", 108, 54},   {"leaf2.png", 30, 80},    {"sun1.png", 33, 34},     {"sun2.png", 70, 67},
        {"sun3.png", 58, 60},     {"sun4.png", 120, 125},   {"sun5.png", 175, 167},   {"wing.png", -20, 56},
        {"wisp.png", -20, -20},   {"pendant.png", 23, 0},   {"ring.png", 18, 18},     {"body2.png", 42, 40},
        {"body.png", 42, 40},     {"wing4.png", -24, 83},   {"tail.png", 9, -20},     {"1.png", 0, 0},
        {"2.png", 0, 0},          {"3.png", 0, 0},          {"4.png", 0, 0},          {"5.png", 0, 0},
    };
    start();
    const std::vector<const plat::Image*> loaded = plat::headless::loadedImages();
    ASSERT_EQ(loaded.size(), std::size(pictures));
    for (size_t k = 0; k < loaded.size(); ++k) {
        const Picture& p = pictures[k];
        const std::string& path = loaded[k]->path;
        const std::string name = std::string("/data/") + p.file;
        EXPECT_TRUE(path.ends_with(name)) << "load " << k + 1 << ": " << path << ", not " << p.file;
        EXPECT_EQ(loaded[k]->pivotX, p.pivotX) << p.file;
        EXPECT_EQ(loaded[k]->pivotY, p.pivotY) << p.file;
    }
}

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
