// The driver's own numbers: scroll speed, frame clock, music restart, title, loop test.
#include <gtest/gtest.h>

#include "game/driver.h"
#include "game_fixture.h"
#include "platform/interface/input.h"

namespace orvane::testing {
namespace {

// Drives a headless game through start-up and single frames, then reads back what the platform
// layer recorded: sounds played, the display opened, draw commands and close queries. Most tests
// call the fixture's start() and then frames(n). Others call the driver's steps directly on the
// game state g to pin exact values: advanceClockAndScroll, restartMusic, createTables and
// loopShouldEnd. The frame clock advances by 10 per frame, so setting animClock to 10 × (n − 1)
// makes frame n the next one. The scroll and wrap tests rely on that.
class Driver : public HeadlessGame {};

// What the player meets: the music already playing at three-quarter volume, an 800 x 600
// window paced at 60 with no system pointer, and in the first frame every picture blended by
// its alpha and the title, black, 100 pixels above the top plus the first frame's half-pixel drift.
TEST_F(Driver, TheFirstFrameShowsTheTitleJustAboveTheTopOfAWindow) {
    start();
    ASSERT_EQ(plat::headless::plays().size(), 1u);
    EXPECT_EQ(plat::headless::plays()[0].volume, 0.75f);
    const plat::headless::OpenedDisplay d = plat::headless::openedDisplay();
    EXPECT_EQ(d.width, 800);
    EXPECT_EQ(d.height, 600);
    EXPECT_FALSE(d.fullScreen);
    EXPECT_EQ(d.hertz, 60);
    EXPECT_TRUE(plat::headless::pointerHidden());

    frames(1);
    int titles = 0;
    for (const plat::DrawCommand& c : draws()) {
        EXPECT_EQ(c.state.blend, plat::BlendMode::alpha);
        if (c.image != g->images.title) continue;
        ++titles;
        EXPECT_EQ(c.x, 400.0f);
        // The x of 400 is half the 800 width, and the y of −99.5 is −100 plus the 0.5 the first
        // frame's starting speed moves the title.
        EXPECT_EQ(c.y, -99.5f);
        EXPECT_EQ(c.state.r, 0);
        EXPECT_EQ(c.state.g, 0);
        EXPECT_EQ(c.state.b, 0);
    }
    EXPECT_EQ(titles, 1);
}

// Every table reads zero in every slot once created, even where an earlier game wrote.
TEST_F(Driver, CreatedTablesReadZeroInEverySlot) {
    start();
    frames(120);
    // Slots at both ends of each column are dirtied, up to the last slot 1000000, so a
    // createTables that kept the old storage would be caught; this needs each column to be at
    // least 1000001 long after start.
    for (auto* column : {&g->segments.x, &g->segments.y, &g->segments.angle, &g->segments.age, &g->segments.size, &g->segments.leafSide, &g->segments.leafTilt})
        for (size_t s : {size_t{0}, size_t{7}, size_t{15000}, size_t{1000000}}) (*column)[s] = 1.5f;
    for (auto* column : {&g->segments.parent, &g->segments.detached, &g->segments.hasLeaf}) (*column)[1000000] = 3;
    createTables(*g);
    // The lambda checks the length as well as the contents, so a column recreated at the wrong
    // size fails even if every slot reads zero.
    const auto allZero = [](const auto& column, size_t slots) {
        if (column.size() != slots) return false;
        for (const auto v : column)
            if (v != 0) return false;
        return true;
    };
    for (const auto* column : {&g->segments.x, &g->segments.y, &g->segments.angle, &g->segments.age, &g->segments.size, &g->segments.leafSide, &g->segments.leafTilt})
        EXPECT_TRUE(allZero(*column, 1000001u));
    for (const auto* column : {&g->segments.parent, &g->segments.detached, &g->segments.hasLeaf}) EXPECT_TRUE(allZero(*column, 1000001u));
    // Expected lengths per table: 1000001 for segments, 101 for tips, 1100 for flyers, 11 for
    // motes and 50 for ringAlpha.
    for (const auto* column : {&g->tips.x, &g->tips.y, &g->tips.heading, &g->tips.wobblePhase})
        EXPECT_TRUE(allZero(*column, 101u));
    EXPECT_TRUE(allZero(g->tips.free, 101u));
    for (const auto* column : {&g->flyers.x, &g->flyers.y, &g->flyers.vx, &g->flyers.vy, &g->flyers.deathTime, &g->flyers.health,
                               &g->flyers.phase})
        EXPECT_TRUE(allZero(*column, 1100u));
    EXPECT_TRUE(allZero(g->flyers.alive, 1100u));
    EXPECT_TRUE(allZero(g->flyers.kind, 1100u));
    for (const auto* column : {&g->motes.x, &g->motes.y, &g->motes.phase, &g->motes.scale}) EXPECT_TRUE(allZero(*column, 11u));
    EXPECT_TRUE(allZero(g->ringAlpha, 50u));
}

// The start-up creates the columns one place at a time: a place that two columns share, or
// one past the count, would leave the order or a column out.
TEST(Tables, EveryColumnHasItsOwnPlaceInTheCreationOrder) {
    GameState g;
    // columnsAt[p] counts how many columns claimed place p, and outside counts places below 0 or
    // at or past kTableColumns.
    std::vector<int32_t> columnsAt(kTableColumns, 0);
    int32_t outside = 0;
    const auto note = [&](auto&, int32_t place) {
        if (place >= 0 && place < kTableColumns) ++columnsAt[static_cast<size_t>(place)];
        else ++outside;
    };
    // Across the four tables, every place from 0 to kTableColumns − 1 must be claimed exactly
    // once.
    g.tips.forEachColumn(note);
    g.segments.forEachColumn(note);
    g.motes.forEachColumn(note);
    g.flyers.forEachColumn(note);
    EXPECT_EQ(outside, 0);
    for (int32_t place = 0; place < kTableColumns; ++place) EXPECT_EQ(columnsAt[static_cast<size_t>(place)], 1) << place;
}

// A display choice, the frame on which scrollSpeed first changes, and the frame on which it first
// equals 1.
struct ScrollCase {
    DisplayChoice display;
    int firstRise;
    int reachesOne;
};

class ScrollSpeed : public HeadlessGame, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollSpeed, RisesAfterHalfTheHeightAndCapsAtOne) {
    const ScrollCase c = GetParam();
    start(c.display);
    float before = g->scrollSpeed;
    int firstRise = 0, reachesOne = 0;
    // Only advanceClockAndScroll runs here, so no other step touches scrollSpeed, and its first
    // change must be to exactly 0.51.
    for (int frame = 1; frame <= 1000; ++frame) {
        advanceClockAndScroll(*g);
        if (!firstRise && g->scrollSpeed != before) {
            firstRise = frame;
            EXPECT_FLOAT_EQ(g->scrollSpeed, 0.51f);
        }
        if (!reachesOne && g->scrollSpeed == 1.0f) reachesOne = frame;
        before = g->scrollSpeed;
    }
    EXPECT_EQ(firstRise, c.firstRise);
    EXPECT_EQ(reachesOne, c.reachesOne);
    EXPECT_EQ(g->scrollSpeed, 1.0f);
}

// Each height H rises on frame H + 1 (601 for 600, 769 for 768) and reaches the cap of 1 fifty
// frames later.
INSTANTIATE_TEST_SUITE_P(Heights, ScrollSpeed,
                         ::testing::Values(ScrollCase{DisplayChoice::window800x600, 601, 651},
                                           ScrollCase{DisplayChoice::window1024x768, 769, 819}));

// The title's movement lags the speed by one frame. Frame 601 raises the speed to 0.51 but moves
// the title by the 0.5 the previous frame left (200 → 200.5), and the next frame adds 0.51, giving
// 201.01.
TEST_F(Driver, TitleDriftsByTheSpeedThePreviousFrameLeft) {
    start();
    g->animClock = 6000;  // frame 601 comes next, the first whose speed rises (H 600)
    g->titleY = 200.0f;
    frames(1);
    EXPECT_FLOAT_EQ(g->scrollSpeed, 0.51f);
    EXPECT_EQ(g->titleY, 200.5f);
    frames(1);
    EXPECT_FLOAT_EQ(g->titleY, 201.01f);
}

TEST_F(Driver, FrameClockWrapsAfterTheScrollTestOfFrame36000) {
    start();
    // The clock steps 359980 → 359990 → 0 → 10, so reaching 360000 wraps to 0 and counting starts
    // again from 10.
    g->animClock = 359980;  // frames 35999 and 36000 come next
    advanceClockAndScroll(*g);
    EXPECT_EQ(g->animClock, 359990);
    advanceClockAndScroll(*g);
    EXPECT_EQ(g->animClock, 0);
    advanceClockAndScroll(*g);
    EXPECT_EQ(g->animClock, 10);
}

TEST_F(Driver, MusicRestartsOnlyPastTheFullPeriod) {
    start();
    const float startMs = g->musicStart;
    // Exactly one 141000 ms period after the start does not restart; one more millisecond does,
    // and the new start is the scheduled time rather than the current clock.
    plat::headless::setClock(static_cast<int64_t>(startMs) + 141000);
    restartMusic(*g);
    EXPECT_EQ(plat::headless::plays().size(), 1u);
    plat::headless::advanceClock(1);
    restartMusic(*g);
    ASSERT_EQ(plat::headless::plays().size(), 2u);
    EXPECT_FLOAT_EQ(g->musicStart, startMs + 141000.0f);
    EXPECT_FLOAT_EQ(plat::headless::plays()[1].volume, 0.75f);
}

TEST_F(Driver, AStallRestartsOnceAFrameUntilTheScheduleCatchesUp) {
    struct Case {
        int64_t stallBeginsAfter;  // ms after the scheduled start
        size_t restarts;
    };
    // Each restart moves musicStart on by one 141000 ms period. With a stall after 1000 ms the
    // clock sits near base + 301000: the start moves to 141000 and then 282000, and 423000 is
    // ahead, so there are 2 restarts. With a stall after 130000 ms, at base + 430000, the start
    // reaches 423000, so there are 3.
    for (Case c : {Case{1000, 2}, Case{130000, 3}}) {
        start();
        const int64_t base = static_cast<int64_t>(g->musicStart);
        plat::headless::setClock(base + c.stallBeginsAfter + 300000);
        for (int frame = 0; frame < 10; ++frame) {
            restartMusic(*g);
            plat::headless::advanceClock(16);
        }
        // plays() also holds the start-up play, hence the − 1.
        EXPECT_EQ(plat::headless::plays().size() - 1, c.restarts) << "stall after " << c.stallBeginsAfter;
    }
}

TEST_F(Driver, TitleIsDrawnAtTheIntegerHalfOfAnOddWidth) {
    plat::headless::reset();
    plat::headless::setDisplayModes({{1365, 768, 32, 60}});
    // Drawing the title at 682 for a width of 1365 shows the centre is taken as an integer half,
    // dropping the 0.5.
    start(DisplayChoice::desktop, false);
    ASSERT_EQ(g->W, 1365);
    frames(1);
    bool found = false;
    for (const plat::DrawCommand& c : draws())
        if (c.image == g->images.title) {
            EXPECT_EQ(c.x, 682.0f);
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(Driver, LoopTestAsksForTheCloseOnlyWhenNoQuitKeyIsHeld) {
    start();
    // With a close pending, a held Q or Escape ends the loop without asking the platform about the
    // close, so closeQueries stays 0. With no key held, the first call consumes the pending
    // request and the second finds none.
    plat::headless::requestClose();
    plat::headless::setKey(plat::keyQ, true);
    EXPECT_TRUE(loopShouldEnd());
    plat::headless::setKey(plat::keyQ, false);
    plat::headless::setKey(plat::keyEscape, true);
    EXPECT_TRUE(loopShouldEnd());
    EXPECT_EQ(plat::headless::closeQueries(), 0);
    plat::headless::setKey(plat::keyEscape, false);
    EXPECT_TRUE(loopShouldEnd());   // the pending request is still there
    EXPECT_FALSE(loopShouldEnd());  // and asking cleared it
}

TEST_F(Driver, FrameDrawsTheBackgroundFirstAndUntinted) {
    start();
    frames(1);
    ASSERT_FALSE(draws().empty());
    // The background is the frame's first draw, stretched to the full 800 × 600 window in white,
    // so its colours pass through untinted.
    const plat::DrawCommand& bg = draws().front();
    EXPECT_EQ(bg.image, g->images.background);
    EXPECT_TRUE(bg.stretched);
    EXPECT_EQ(bg.w, 800.0f);
    EXPECT_EQ(bg.h, 600.0f);
    EXPECT_EQ(bg.state.r, 255);
    EXPECT_EQ(bg.state.g, 255);
    EXPECT_EQ(bg.state.b, 255);
}

}  // namespace
}  // namespace orvane::testing
