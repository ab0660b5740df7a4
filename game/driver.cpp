// The game driver: start-up in its fixed order, the loop test, and the frame loop.
#include "game/driver.h"

#include <cstdlib>

#include "game/flyers.h"
#include "game/motes.h"
#include "game/real32.h"
#include "game/resources.h"
#include "game/stages.h"
#include "game/stem.h"
#include "game/sun.h"
#include "game/tips.h"
#include "platform/interface/clock.h"
#include "platform/interface/draw.h"
#include "platform/interface/input.h"
#include "platform/interface/sound.h"
#include "platform/interface/video.h"

namespace orvane {

namespace {
constexpr double kMusicPeriodMs = 141000.0;
constexpr int32_t kClockStep = 10;  // frame clock gained a frame
constexpr int32_t kClockWrap = 360000;
constexpr float kStartScroll = 0.5f;  // pixels a frame, until the title has moved half the height
constexpr double kScrollRise = 0.01;  // a frame, from then on, up to kMaxScroll
constexpr float kMaxScroll = 1.0f;
constexpr float kTitleStartY = -100.0f;  // above the top edge

// The counters' start values.
constexpr int32_t kFirstStage = 1;
constexpr int32_t kFirstTipFloor = 1;
constexpr int32_t kSegmentLimit = 15000;  // setUpDisplay lowers it on tall displays
constexpr int32_t kMoteLimit = 10;
}  // namespace

void createTables(GameState& g) {
    // Every column is created, every element 0, before any is filled: place by place in the one
    // order that the tables' visitors give, which interleaves the tip and segment columns.
    for (int32_t place = 0; place < kTableColumns; ++place) {
        g.tips.createAt(place);
        g.segments.createAt(place);
        g.motes.createAt(place, g.moteLimit);
        g.flyers.createAt(place);
    }
    createZeroed(g.ringAlpha, kRingAlphaSlots);
}

void startGame(GameState& g, DisplayChoice display) {
    g = GameState{};
    g.display = display;
    // The display layer names the window when it creates it, so the title comes first.
    plat::setWindowTitle("Orvane");
    loadResources(g);

    g.tipAllowance = 0;
    g.tipFloor = kFirstTipFloor;
    g.extraTips = 0;
    g.tipLimit = kTipSlots - 1;
    g.segmentLimit = kSegmentLimit;
    g.scrollSpeed = kStartScroll;
    g.moteLimit = kMoteLimit;
    g.stageKillsSeen = 0;
    g.stage = kFirstStage;
    g.segmentCursor = 0;

    setUpDisplay(g);
    createTables(g);

    // The segment fill reads tip 0's x, which the tip fill sets.
    fillFlyers(g);
    fillTips(g);
    fillSegments(g);
    fillMotes(g);

    g.banner1Out = kBannerHold;
    g.titleY = kTitleStartY;

    plat::playSound(g.music, g.musicChannel);
    g.musicStart = static_cast<float>(plat::milliseconds());
}

bool loopShouldEnd() {
    // The close request is read (and cleared) only when neither key is held.
    if (plat::keyHeld(plat::keyQ)) return true;
    if (plat::keyHeld(plat::keyEscape)) return true;
    return plat::closeRequested();
}

void restartMusic(GameState& g) {
    const double now = static_cast<double>(plat::milliseconds());
    if (now - static_cast<double>(g.musicStart) > kMusicPeriodMs) {
        plat::playSound(g.music, g.musicChannel);
        // The schedule stays that of the first play: at most one restart a frame.
        addTo(g.musicStart, kMusicPeriodMs);
    }
}

void drawBackground(GameState& g) {
    plat::setColour(255, 255, 255);
    plat::drawImageRect(g.images.background, 0.0f, 0.0f, static_cast<float>(g.W), static_cast<float>(g.H));
}

void driftTitle(GameState& g) {
    addTo(g.titleY, g.scrollSpeed);
}

void readPointer(GameState& g) {
    int32_t x = 0, y = 0;
    plat::pointerPosition(x, y);
    g.pointerX = static_cast<float>(x);
    g.pointerY = static_cast<float>(y);
}

void advanceClockAndScroll(GameState& g) {
    g.animClock += kClockStep;
    if (g.animClock / kClockStep > static_cast<double>(g.H / 2) / g.scrollSpeed) {
        addTo(g.scrollSpeed, kScrollRise);
        if (g.scrollSpeed > kMaxScroll) g.scrollSpeed = kMaxScroll;
    }
    if (g.animClock >= kClockWrap) g.animClock = 0;
}

void drawTitle(GameState& g) {
    plat::drawImage(g.images.title, static_cast<float>(g.W / 2), g.titleY);
}

void runFrame(GameState& g) {
    restartMusic(g);            // 1
    drawBackground(g);          // 2
    driftTitle(g);              // 3
    plat::setColour(0, 0, 0);   // 4: black for the rest of the frame
    readPointer(g);             // 5
    advanceClockAndScroll(g);   // 6
    titleExitAndBanner1(g);     // 7
    setTipSpeed(g);             // 8
    seeKills(g);                // 9
    fadeSunRings(g);            // 10
    advanceStage(g);            // 11
    updateBanners(g);           // 12
    updateFlyers(g);            // 13 (with the contact step)
    branchTips(g);              // 14
    advanceTips(g);             // 15
    updateSegments(g);          // 16
    updateMotes(g);             // 17
    drawTitle(g);               // 18
    drawSun(g);                 // 19
    drawFlyers(g);              // 20: living, then dead
    plat::present();            // 21
    plat::clearBackBuffer();    // 22
}

void gameMain(DisplayChoice display) {
    static GameState g;  // lives until the process ends
    startGame(g, display);
    while (!loopShouldEnd()) runFrame(g);
    std::exit(0);
}

}  // namespace orvane
