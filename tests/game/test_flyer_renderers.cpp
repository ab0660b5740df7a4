// The five flyer drawing routines, checked through the draw list they record.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/flyer_renderers.h"
#include "platform/headless/headless.h"
#include "platform/interface/draw.h"

namespace orvane::testing {
namespace {

using plat::DrawCommand;

// Calls each of the five flyer drawing routines against the headless platform and checks the draw
// commands they record: images, scales, rotations, positions, and the colour and alpha state. The
// fixture resets the platform, loads three named images and clears the list; take() hands back
// what was drawn since then and clears again, so each call is read on its own. routines() fixes
// each kind's extra arguments so that shared tests can loop over all five, while later tests work
// out exact angles and positions for one kind. kTol is the allowed error, in degrees or pixels,
// for values computed here from rounded constants.
constexpr double kTol = 1e-3;

struct Images {
    plat::Image* body;
    plat::Image* part;
    plat::Image* tail;
};

class FlyerRenderers : public ::testing::Test {
protected:
    void SetUp() override {
        plat::headless::reset();
        im.body = plat::loadImage("body");
        im.part = plat::loadImage("part");
        im.tail = plat::loadImage("tail");
        plat::clearDrawList();
    }
    // Returns the commands recorded since the last clear and clears the list, so the next routine
    // call starts from an empty list.
    std::vector<DrawCommand> take() {
        std::vector<DrawCommand> out = plat::drawList();
        plat::clearDrawList();
        return out;
    }
    Images im{};
};

// One routine with its kind's further arguments fixed as the passes give them.
struct Routine {
    std::string name;
    size_t draws;   // with the passes' part counts
    // The body's scale on both axes: 0.3 for wing flyers and 0.5 for every other kind.
    float bodyScale;
    // Takes the images and the arguments that vary between tests; each lambda supplies the rate 3
    // and, for pendants and rings, the part count, plus the 6 passed to rings.
    std::function<void(const Images&, float deathTime, float x, float y, float vx, float phase)> call;
};

// Draw counts are the body plus its parts: wing 1 + 6, wisp 1 + 22, pendant 1 + 10, ring 1 + 20,
// tail 1 + 44.
std::vector<Routine> routines() {
    return {
        {"wing", 7, 0.3f,
         [](const Images& m, float d, float x, float y, float vx, float p) {
             drawWingFlyer(d, x, y, vx, p, 3.0f, m.body, m.part);
         }},
        {"wisp", 23, 0.5f,
         [](const Images& m, float d, float x, float y, float vx, float p) {
             drawWispFlyer(d, x, y, vx, p, 3.0f, m.body, m.part);
         }},
        {"pendant", 11, 0.5f,
         [](const Images& m, float d, float x, float y, float vx, float p) {
             drawPendantFlyer(d, x, y, vx, p, 3.0f, m.body, m.part, 10.0f);
         }},
        {"ring", 21, 0.5f,
         [](const Images& m, float d, float x, float y, float vx, float p) {
             drawRingFlyer(d, x, y, vx, p, 3.0f, m.body, m.part, 20.0f, 6);
         }},
        {"tail", 45, 0.5f,
         [](const Images& m, float d, float x, float y, float vx, float p) {
             drawTailFlyer(d, x, y, vx, p, 3.0f, m.body, m.part, m.tail);
         }},
    };
}

TEST_F(FlyerRenderers, EveryRoutineTintsBodyAndPartsByTimeSinceDeath) {
    struct Tint {
        float deathTime;
        int32_t r, g;  // as set; the layer clamps when it draws
    };
    // Red is 255 − deathTime and green is 186 − deathTime, each truncated toward zero and left
    // unclamped. At 186.5, green is −0.5 and becomes 0 rather than −1; at 100.5, red is 154.5 and
    // becomes 154.
    const Tint tints[] = {
        {0.0f, 255, 186},  {100.0f, 155, 86},  {186.0f, 69, 0},    {200.0f, 55, -14},
        {255.0f, 0, -69},  {1000.0f, -745, -814},
        // Truncation goes toward zero, not down.
        {100.5f, 154, 85}, {186.5f, 68, 0},    {255.5f, 0, -69},
    };
    for (const Routine& r : routines()) {
        for (const Tint& t : tints) {
            r.call(im, t.deathTime, 100.0f, 100.0f, 0.0f, 0.0f);
            const auto list = take();
            ASSERT_EQ(list.size(), r.draws) << r.name;
            // Every draw, body and parts alike, carries the same tint, and blue stays 0
            // throughout.
            for (const DrawCommand& c : list) {
                EXPECT_EQ(c.state.r, t.r) << r.name << " at " << t.deathTime;
                EXPECT_EQ(c.state.g, t.g) << r.name << " at " << t.deathTime;
                EXPECT_EQ(c.state.b, 0) << r.name;
            }
        }
    }
}

TEST_F(FlyerRenderers, BodyComesFirstAtThePointTiltedByVelocity) {
    for (const Routine& r : routines()) {
        // A vx of −1.5 tilts the body by −15 degrees, at 10 degrees per unit of velocity, while
        // the body stays at the flyer's exact point.
        r.call(im, 0.0f, 321.5f, -40.25f, -1.5f, 17.0f);
        const auto list = take();
        ASSERT_EQ(list.size(), r.draws) << r.name;
        const DrawCommand& body = list.front();
        EXPECT_EQ(body.image, im.body) << r.name;
        EXPECT_EQ(body.x, 321.5f) << r.name;
        EXPECT_EQ(body.y, -40.25f) << r.name;
        EXPECT_EQ(body.state.scaleX, r.bodyScale) << r.name;
        EXPECT_EQ(body.state.scaleY, r.bodyScale) << r.name;
        EXPECT_EQ(body.state.rotation, -15.0f) << r.name;
        // The body image may appear only in the first draw.
        for (size_t i = 1; i < list.size(); ++i) EXPECT_NE(list[i].image, im.body) << r.name;
    }
}

TEST_F(FlyerRenderers, StateAfterwardsIsBlackUnrotatedUnscaledWithTheCallersAlpha) {
    for (const Routine& r : routines()) {
        // A non-default state is set first, so the checks show that each routine resets rotation,
        // scale and colour itself but keeps the caller's alpha on every draw and afterwards.
        plat::setColour(12, 34, 56);
        plat::setRotation(77.0f);
        plat::setScale(-2.0f, 3.0f);
        plat::setAlpha(0.4f);
        r.call(im, 50.0f, 10.0f, 10.0f, 2.0f, 123.0f);
        const auto list = take();
        for (const DrawCommand& c : list) EXPECT_EQ(c.state.alpha, 0.4f) << r.name;
        const plat::DrawState& s = plat::drawState();
        EXPECT_EQ(s.rotation, 0.0f) << r.name;
        EXPECT_EQ(s.scaleX, 1.0f) << r.name;
        EXPECT_EQ(s.scaleY, 1.0f) << r.name;
        EXPECT_EQ(s.r, 0) << r.name;
        EXPECT_EQ(s.g, 0) << r.name;
        EXPECT_EQ(s.b, 0) << r.name;
        EXPECT_EQ(s.alpha, 0.4f) << r.name;
    }
}

// A velocity of 1 turns everything that tilts by 10 degrees and moves nothing.
TEST_F(FlyerRenderers, VelocityTurnsTiltingPartsTenDegreesAndMovesNone) {
    for (const Routine& r : routines()) {
        r.call(im, 0.0f, 200.0f, 150.0f, 0.0f, 11.0f);
        const auto still = take();
        r.call(im, 0.0f, 200.0f, 150.0f, 1.0f, 11.0f);
        const auto tilted = take();
        ASSERT_EQ(still.size(), tilted.size());
        // Rings keep their own rotation: only the body tilts.
        const size_t tilting = r.name == "ring" ? 1 : still.size();
        for (size_t i = 0; i < still.size(); ++i) {
            const double turn = i < tilting ? 10.0 : 0.0;
            EXPECT_NEAR(tilted[i].state.rotation - still[i].state.rotation, turn, kTol) << r.name << " draw " << i;
            EXPECT_EQ(tilted[i].x, still[i].x) << r.name << " draw " << i;
            EXPECT_EQ(tilted[i].y, still[i].y) << r.name << " draw " << i;
            EXPECT_EQ(tilted[i].state.scaleX, still[i].state.scaleX) << r.name;
        }
    }
}

// Every checked rotation, exactly as a 32-bit value, for vx 2.999 (as a 32-bit real; tilt
// 29.99000072 in double, not whole) and phase 0.7 (flap angle t = 2.09999996, off whole
// degrees). Worked out in double from each formula, sines of degrees through radians, and
// rounded to 32 bits once; `early` is what rounding the tilt to 32 bits before adding the part's
// angle would give instead.
TEST_F(FlyerRenderers, EachRotationIsTiltPlusAngleRoundedOnce) {
    // draw indexes the list, rotation is the expected exact float, early is what rounding the tilt
    // first would give, and formula labels the failure message.
    struct Row {
        size_t draw;
        float rotation, early;
        const char* formula;
    };
    struct Kind {
        std::string name;
        std::function<void()> call;
        std::vector<Row> rows;
    };
    const float vx = 2.999f, phase = 0.7f;
    const Kind kinds[] = {
        {"wing", [&] { drawWingFlyer(0, 0, 0, vx, phase, 3.0f, im.body, im.part); },
         {{0, 0x1.dfd70cp+4f, 0x1.dfd70cp+4f, "tilt"},
          {1, 0x1.f16dd2p+4f, 0x1.f16dd4p+4f, "tilt + 30 sin(t)"},
          {2, 0x1.ea36bep+5f, 0x1.ea36bep+5f, "tilt + 30 sin(t + 20) + 20"},
          {5, -0x1.4bf65p+0f, -0x1.4bf64p+0f, "tilt - 30 sin(t + 20) - 20"}}},
        {"wisp", [&] { drawWispFlyer(0, 0, 0, vx, phase, 3.0f, im.body, im.part); },
         {{0, 0x1.dfd70cp+4f, 0x1.dfd70cp+4f, "tilt"},
          {1, 0x1.62dba4p+3f, 0x1.62dba6p+3f, "tilt + 30 sin(t) - 20"},
          {2, 0x1.872022p+5f, 0x1.872022p+5f, "tilt - 30 sin(t) + 20"},
          {20, 0x1.240e0ap+6f, 0x1.240e0cp+6f, "tilt - 30 sin(t + 45) + 45 + 20"}}},
        {"pendant", [&] { drawPendantFlyer(0, 0, 0, vx, phase, 3.0f, im.body, im.part, 10.0f); },
         {{0, 0x1.dfd70cp+4f, 0x1.dfd70cp+4f, "tilt"},
          {1, 0x1.e8a26ep+4f, 0x1.e8a27p+4f, "tilt + 15 sin(t)"},
          {2, 0x1.39f6dep+5f, 0x1.39f6dep+5f, "tilt + 15 sin(t + 36)"},
          {10, 0x1.59fb2ep+4f, 0x1.59fb3p+4f, "tilt + 15 sin(t + 324)"}}},
        {"ring", [&] { drawRingFlyer(0, 0, 0, vx, phase, 3.0f, im.body, im.part, 20.0f, 6); },
         {{0, 0x1.dfd70cp+4f, 0x1.dfd70cp+4f, "tilt"},
          {1, -90.0f, -90.0f, "0 - 90, no tilt"},
          {2, -72.0f, -72.0f, "18 - 90, no tilt"},
          {6, 0.0f, 0.0f, "90 - 90, no tilt"}}},
        {"tail", [&] { drawTailFlyer(0, 0, 0, vx, phase, 3.0f, im.body, im.part, im.tail); },
         {{0, 0x1.dfd70cp+4f, 0x1.dfd70cp+4f, "tilt"},
          {1, 0x1.445b74p+6f, 0x1.445b74p+6f, "tilt + 30 sin(t) + 50"},
          {18, -0x1.f6fadcp-4f, -0x1.f6f9dcp-4f, "tilt - 30 sin(t + 40) + 40 - 50"},
          {24, 0x1.dfd70cp+4f, 0x1.dfd70cp+4f, "tilt - 0 sin(t) + 0"},
          {25, 0x1.de9dap+4f, 0x1.de9da2p+4f, "tilt + 2 sin(t + 72) - 2"}}},
    };
    for (const Kind& k : kinds) {
        k.call();
        const auto list = take();
        bool tellsApart = false;  // a row where rounding the tilt first would be seen
        for (const Row& r : k.rows) {
            ASSERT_LT(r.draw, list.size()) << k.name;
            EXPECT_EQ(list[r.draw].state.rotation, r.rotation) << k.name << " draw " << r.draw << ": " << r.formula;
            tellsApart = tellsApart || r.early != r.rotation;
        }
        // Ring parts ignore tilt, so no ring row can tell the two roundings apart. Every other
        // kind must include at least one row where they differ, or a routine that rounded the tilt
        // first would still pass.
        if (k.name != "ring") {
            EXPECT_TRUE(tellsApart) << k.name;
        }
    }
}

// One expected draw: its image, its scale on each axis, and a rotation compared within kTol.
struct Expect {
    const plat::Image* image;
    float sx, sy;
    double rotation;
};

// Checks the count, each image, scales within 1e-6 and rotations within kTol, and that every draw
// sits exactly at (x, y).
void expectDraws(const std::vector<DrawCommand>& list, const std::vector<Expect>& want, float x, float y) {
    ASSERT_EQ(list.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(list[i].image, want[i].image) << "draw " << i;
        EXPECT_NEAR(list[i].state.scaleX, want[i].sx, 1e-6) << "draw " << i;
        EXPECT_NEAR(list[i].state.scaleY, want[i].sy, 1e-6) << "draw " << i;
        EXPECT_NEAR(list[i].state.rotation, want[i].rotation, kTol) << "draw " << i;
        EXPECT_EQ(list[i].x, x) << "draw " << i;
        EXPECT_EQ(list[i].y, y) << "draw " << i;
    }
}

TEST_F(FlyerRenderers, WingFlyerFansThreeWingsASide) {
    const double fan = 30.2606;  // 30 sin 20 + 20
    const plat::Image* b = im.body;
    const plat::Image* w = im.part;
    // At rest: the outer wings stand about 30.3 degrees off the middle one.
    drawWingFlyer(0.0f, 50.0f, 60.0f, 0.0f, 0.0f, 3.0f, im.body, im.part);
    // At rest the three right wings come first with scaleX 0.3 at 0, +fan and −fan; the left three
    // mirror them with scaleX −0.3 and rotations 0, −fan and +fan.
    expectDraws(take(),
                {{b, 0.3f, 0.3f, 0.0}, {w, 0.3f, 0.3f, 0.0}, {w, 0.3f, 0.3f, fan}, {w, 0.3f, 0.3f, -fan},
                 {w, -0.3f, 0.3f, 0.0}, {w, -0.3f, 0.3f, -fan}, {w, -0.3f, 0.3f, fan}},
                50.0f, 60.0f);
    // Phase 30 at rate 3 is a flap angle of 90: sin 90 = 1, sin 110 = sin 70 = 0.9397.
    const double outer = 30.0 * 0.9396926;
    drawWingFlyer(0.0f, 50.0f, 60.0f, 0.0f, 30.0f, 3.0f, im.body, im.part);
    // The left wings negate the right ones: −30, −outer − 20 and −outer + 20.
    expectDraws(take(),
                {{b, 0.3f, 0.3f, 0.0}, {w, 0.3f, 0.3f, 30.0}, {w, 0.3f, 0.3f, outer + 20}, {w, 0.3f, 0.3f, outer - 20},
                 {w, -0.3f, 0.3f, -30.0}, {w, -0.3f, 0.3f, -outer - 20}, {w, -0.3f, 0.3f, -outer + 20}},
                50.0f, 60.0f);
}

TEST_F(FlyerRenderers, WispFlyerAlternatesElevenMirroredPairs) {
    drawWispFlyer(0.0f, 5.0f, 6.0f, 0.0f, 0.0f, 3.0f, im.body, im.part);
    const auto list = take();
    ASSERT_EQ(list.size(), 23u);
    struct Pair {
        int i;
        double rotation;  // of the unmirrored wisp at rest
    };
    // 30 sin(5i) - 5i - 20
    for (Pair p : {Pair{0, -20.0}, Pair{1, -22.385}, Pair{10, -47.019}}) {
        // Pair i fills draws 1 + 2i and 2 + 2i, the second flipped in x with its rotation negated.
        // For i = 1 the unmirrored angle is 30 sin 5 − 5 − 20 ≈ 2.615 − 25 = −22.385.
        const DrawCommand& a = list[1 + 2 * p.i];
        const DrawCommand& m = list[2 + 2 * p.i];
        EXPECT_EQ(a.image, im.part);
        EXPECT_EQ(m.image, im.part);
        EXPECT_EQ(a.state.scaleX, 0.5f);
        EXPECT_EQ(m.state.scaleX, -0.5f);
        EXPECT_EQ(m.state.scaleY, 0.5f);
        EXPECT_NEAR(a.state.rotation, p.rotation, kTol) << "pair " << p.i;
        EXPECT_NEAR(m.state.rotation, -p.rotation, kTol) << "pair " << p.i;
    }
}

TEST_F(FlyerRenderers, TailFlyerDrawsAllWingsThenAllTailPieces) {
    drawTailFlyer(0.0f, 7.0f, 8.0f, 0.0f, 0.0f, 3.0f, im.body, im.part, im.tail);
    const auto list = take();
    ASSERT_EQ(list.size(), 45u);
    // Draws 1 to 22 are the eleven wing pairs and draws 23 to 44 the eleven tail pairs, never
    // interleaved.
    for (size_t i = 1; i <= 22; ++i) EXPECT_EQ(list[i].image, im.part) << i;
    for (size_t i = 23; i <= 44; ++i) EXPECT_EQ(list[i].image, im.tail) << i;
    struct Piece {
        size_t draw;
        float sx, sy;
        double rotation;
    };
    const Piece pieces[] = {
        {1, 3.0f / 26, 5.0f / 26, 50.0},        {2, -3.0f / 26, 5.0f / 26, -50.0},  // wing pair 0
        {21, 0.5f, 15.0f / 26, 30 * 0.7660444}, {22, -0.5f, 15.0f / 26, -30 * 0.7660444},  // wing pair 10
        {23, 0.5f, 0.5f, 0.0},                  {24, -0.5f, 0.5f, 0.0},  // tail pair 0
        {25, 6.0f / 13, 7.0f / 15, 2 * 0.9510565 - 2},  // tail 1: 2 sin 72 - 2
        {43, 3.0f / 26, 1.0f / 6, -20.0},       {44, -3.0f / 26, 1.0f / 6, 20.0},  // tail pair 10: sin 720 = 0
    };
    // Scale and rotation are checked at pair 0 and pair 10 of each chain, plus draw 25, the
    // unmirrored piece of tail pair 1.
    for (const Piece& p : pieces) {
        EXPECT_NEAR(list[p.draw].state.scaleX, p.sx, 1e-6) << p.draw;
        EXPECT_NEAR(list[p.draw].state.scaleY, p.sy, 1e-6) << p.draw;
        EXPECT_NEAR(list[p.draw].state.rotation, p.rotation, kTol) << p.draw;
    }
}

// The mirrored image of each pair is the reflection across the flyer's tilted axis.
TEST_F(FlyerRenderers, MirroredPairsReflectAboutTheTiltedAxis) {
    struct Kind {
        std::string name;
        std::function<void()> call;
        std::vector<std::pair<size_t, size_t>> pairs;
    };
    const float vx = 0.73f, phase = 41.0f;
    // The tilt is vx × 10 = 7.3 degrees. A mirrored part must sit as far below the tilt as its
    // partner sits above it, flip scaleX and keep scaleY.
    const double tilt = vx * 10.0;
    std::vector<std::pair<size_t, size_t>> adjacent;
    // Adjacent pairs (1, 2), (3, 4) up to (43, 44): all 22 are used for tail flyers and the first
    // 11 for wisps, while wing flyers pair draw 1 with 4, 2 with 5 and 3 with 6.
    for (size_t i = 1; i < 45; i += 2) adjacent.push_back({i, i + 1});
    const Kind kinds[] = {
        {"wing", [&] { drawWingFlyer(0, 0, 0, vx, phase, 3.0f, im.body, im.part); }, {{1, 4}, {2, 5}, {3, 6}}},
        {"wisp", [&] { drawWispFlyer(0, 0, 0, vx, phase, 3.0f, im.body, im.part); },
         {adjacent.begin(), adjacent.begin() + 11}},
        {"tail", [&] { drawTailFlyer(0, 0, 0, vx, phase, 3.0f, im.body, im.part, im.tail); }, adjacent},
    };
    for (const Kind& k : kinds) {
        k.call();
        const auto list = take();
        for (auto [a, m] : k.pairs) {
            ASSERT_LT(m, list.size());
            EXPECT_EQ(list[m].state.scaleX, -list[a].state.scaleX) << k.name << " " << a;
            EXPECT_EQ(list[m].state.scaleY, list[a].state.scaleY) << k.name << " " << a;
            EXPECT_NEAR(list[a].state.rotation - tilt, tilt - list[m].state.rotation, kTol) << k.name << " " << a;
        }
    }
}

TEST_F(FlyerRenderers, PendantsStandOnACircleThatDoesNotTurnWithTilt) {
    const double r = 23.873241;  // 10 x 15 / pi / 2
    // The same positions are required for vx 0 and 2, so tilt only turns the pendants, not the
    // circle they stand on.
    for (float vx : {0.0f, 2.0f}) {
        drawPendantFlyer(0.0f, 100.0f, 200.0f, vx, 0.0f, 3.0f, im.body, im.part, 10.0f);
        const auto list = take();
        ASSERT_EQ(list.size(), 11u);
        EXPECT_NEAR(list[1].x, 100.0 + r, kTol);
        EXPECT_NEAR(list[1].y, 200.0, kTol);
        EXPECT_NEAR(list[2].x, 119.314, kTol);  // r cos 36
        EXPECT_NEAR(list[2].y, 214.032, kTol);  // r sin 36
        EXPECT_NEAR(list[4].x, 100.0 - 7.3772, kTol);  // pendant 3 at 108 degrees
        // Every pendant lies at distance r from the centre and is drawn at scale 0.5.
        for (size_t i = 1; i < list.size(); ++i) {
            EXPECT_EQ(list[i].image, im.part);
            EXPECT_EQ(list[i].state.scaleX, 0.5f);
            EXPECT_EQ(list[i].state.scaleY, 0.5f);
            EXPECT_NEAR(std::hypot(list[i].x - 100.0, list[i].y - 200.0), r, kTol);
        }
        // Each pendant sways with its own angle as phase offset: 15 sin 36 for pendant 1.
        EXPECT_NEAR(list[1].state.rotation, vx * 10.0, kTol);
        EXPECT_NEAR(list[2].state.rotation, vx * 10.0 + 8.8168, kTol);
    }
}

TEST_F(FlyerRenderers, RingsBreatheBetweenOneAndTwoRadii) {
    const double r = 47.746483;  // 20 x 15 / pi / 2
    // Twenty rings stand at 18-degree steps; each sits at r × (1 + pulse) with the pulse between 0
    // and 1, so at r × 1.5 for a pulse of 0.5.
    drawRingFlyer(0.0f, 100.0f, 200.0f, 0.0f, 0.0f, 3.0f, im.body, im.part, 20.0f, 6);
    auto list = take();
    ASSERT_EQ(list.size(), 21u);
    // Ring 0: pulse 0.5, to the right, its downward axis pointing away.
    EXPECT_NEAR(list[1].x, 100.0 + 1.5 * r, kTol);
    EXPECT_NEAR(list[1].y, 200.0, kTol);
    // A ring's rotation is its angle minus 90 with no tilt: ring 0 at 0 degrees gives −90, and
    // ring 5 at 90 degrees gives 0.
    EXPECT_NEAR(list[1].state.rotation, -90.0, kTol);
    // Ring 5: straight below, unrotated.
    EXPECT_NEAR(list[6].x, 100.0, kTol);
    EXPECT_NEAR(list[6].y, 200.0 + 1.5 * r, kTol);
    EXPECT_NEAR(list[6].state.rotation, 0.0, kTol);
    // Ring 1 is 108 degrees on in the wave: pulse = 0.5 sin 108 + 0.5.
    EXPECT_NEAR(std::hypot(list[2].x - 100.0, list[2].y - 200.0), r * (1.5 + 0.5 * 0.9510565), kTol);
    EXPECT_NEAR(list[2].state.rotation, 18.0 - 90.0, kTol);

    // At flap angle 90 every sixth-of-a-wave ring is at a crest or a trough.
    drawRingFlyer(0.0f, 100.0f, 200.0f, 0.0f, 30.0f, 3.0f, im.body, im.part, 20.0f, 6);
    list = take();
    EXPECT_NEAR(std::hypot(list[1].x - 100.0, list[1].y - 200.0), 2.0 * r, kTol);
    for (size_t i = 1; i < list.size(); ++i) {
        const double d = std::hypot(list[i].x - 100.0, list[i].y - 200.0);
        EXPECT_GE(d, r - kTol);
        EXPECT_LE(d, 2.0 * r + kTol);
        EXPECT_EQ(list[i].state.scaleX, 0.5f);
    }
}

TEST_F(FlyerRenderers, PartCountDecidesHowManyPartsAndNeverDividesByZero) {
    struct Case {
        float partCount;
        size_t draws;
    };
    // Counts of zero or below draw only the body; 0.5, 1 and 1.5 each draw one part; 2 and 10 draw
    // that many parts.
    const Case cases[] = {{0.0f, 1}, {-3.0f, 1}, {-0.5f, 1}, {0.5f, 2}, {1.0f, 2}, {1.5f, 2}, {2.0f, 3}, {10.0f, 11}};
    for (const Case& c : cases) {
        // The expected radius uses the same partCount × 15 / π / 2 rule and is checked only when a
        // part is drawn, since the first part lies at angle 0, directly right of the point.
        const double r = c.partCount * 15.0 / M_PI / 2.0;
        drawPendantFlyer(0.0f, 10.0f, 20.0f, 0.0f, 0.0f, 3.0f, im.body, im.part, c.partCount);
        auto list = take();
        ASSERT_EQ(list.size(), c.draws) << "pendant " << c.partCount;
        if (c.draws > 1) {  // the first part is at angle 0
            EXPECT_NEAR(list[1].x, 10.0 + r, kTol);
            EXPECT_NEAR(list[1].y, 20.0, kTol);
        }
        drawRingFlyer(0.0f, 10.0f, 20.0f, 0.0f, 0.0f, 3.0f, im.body, im.part, c.partCount, 6);
        list = take();
        ASSERT_EQ(list.size(), c.draws) << "ring " << c.partCount;
        if (c.draws > 1) {
            EXPECT_NEAR(list[1].y, 20.0, kTol);
            EXPECT_NEAR(list[1].state.rotation, -90.0, kTol);
        }
        // Even when no part is drawn, rotation and scale are back at their defaults afterwards.
        EXPECT_EQ(plat::drawState().rotation, 0.0f);
        EXPECT_EQ(plat::drawState().scaleX, 1.0f);
    }
}

}  // namespace
}  // namespace orvane::testing
