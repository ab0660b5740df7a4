// The whole picture of a scripted game, bit for bit: every draw of every frame folded into one number.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "platform/headless/headless.h"
#include "platform/interface/draw.h"

namespace orvane::testing {
namespace {

// A draw field the digest does not fold in would let a change slip through: a new field must join it.
static_assert(sizeof(plat::DrawCommand) == 64, "DrawCommand changed: fold the new field into DrawDigest::draw");
static_assert(sizeof(plat::DrawState) == 32, "DrawState changed: fold the new field into DrawDigest::draw");

// FNV-1a over 32-bit words. Each step is a bijection of the running value, so changing any one
// word of the input always changes the result.
class DrawDigest {
public:
    void frame(const std::vector<plat::DrawCommand>& draws) {
        word(static_cast<uint32_t>(draws.size()));
        for (const plat::DrawCommand& c : draws) draw(c);
    }
    void draw(const plat::DrawCommand& c) {
        word(imageId(c.image));
        real(c.x);
        real(c.y);
        real(c.w);
        real(c.h);
        word(c.stretched ? 1u : 0u);
        word(static_cast<uint32_t>(c.state.r));
        word(static_cast<uint32_t>(c.state.g));
        word(static_cast<uint32_t>(c.state.b));
        real(c.state.alpha);
        real(c.state.rotation);
        real(c.state.scaleX);
        real(c.state.scaleY);
        word(static_cast<uint32_t>(c.state.blend));
    }
    void word(uint32_t w) { h_ = (h_ ^ w) * 1099511628211ull; }
    uint64_t value() const { return h_; }

private:
    void real(float f) { word(std::bit_cast<uint32_t>(f)); }
    // A picture by its file name: the folder differs from one build tree to the next.
    uint32_t imageId(const plat::Image* image) {
        if (image == lastImage_) return lastId_;
        auto [it, fresh] = ids_.try_emplace(image, 0u);
        if (fresh && image != nullptr) {
            std::string_view name = image->path;
            name.remove_prefix(name.find_last_of('/') + 1);
            uint32_t id = 2166136261u;
            for (char ch : name) id = (id ^ static_cast<uint8_t>(ch)) * 16777619u;
            it->second = id;
        }
        lastImage_ = image;
        lastId_ = it->second;
        return lastId_;
    }

    uint64_t h_ = 14695981039346656037ull;
    std::unordered_map<const plat::Image*, uint32_t> ids_;
    const plat::Image* lastImage_ = nullptr;
    uint32_t lastId_ = 0;
};

constexpr uint32_t kSeed = 20240611;
constexpr int kFrames = 10000;  // stage 5 begins near frame 8800, the music's first restart comes after
constexpr uint64_t kRecordedDigest = 0xe83c84dd6bb975a3ull;

class ScriptedGame : public HeadlessGame {
protected:
    // The player: chases the newest flyer, a little off its centre, and sweeps the display
    // while none is alive; holds the button for three periods of 500 frames in four. Every
    // 400 frames the newest flyer is brought down outright, so the run sees every stage.
    void playFrame(int frame) {
        const int32_t target = newestAlive();
        if (target >= 0) {
            const size_t s = static_cast<size_t>(target);
            if (frame >= 1600 && frame % 400 == 0) g->flyers.health[s] = 0.0f;
            plat::headless::setPointer(static_cast<int32_t>(g->flyers.x[s]) + frame % 41 - 20,
                                       static_cast<int32_t>(g->flyers.y[s]) + frame % 23 - 11);
        } else {
            plat::headless::setPointer(100 + (frame * 7) % 600, 150 + (frame * 3) % 300);
        }
        plat::headless::setLeftButton((frame / 500) % 4 != 3);
        plat::headless::advanceClock(16);
        runFrame(*g);
    }
};

TEST_F(ScriptedGame, DrawsExactlyTheRecordedPicture) {
    plat::headless::reset();
    plat::headless::setSystemClock(kSeed);
    start(DisplayChoice::window800x600, false);
    DrawDigest digest;
    for (int frame = 1; frame <= kFrames; ++frame) {
        playFrame(frame);
        digest.frame(draws());
    }
    // The music's schedule is part of what the player gets.
    for (const plat::headless::PlayRecord& p : plat::headless::plays()) {
        digest.word(static_cast<uint32_t>(p.channel));
        digest.word(std::bit_cast<uint32_t>(p.volume));
        digest.word(static_cast<uint32_t>(p.atMs));
    }
    // The run reaches stage 5, so the digest covers every kind of flyer as drawn. It is not the
    // guard of contact: a rule that moves no draw of this run leaves it unchanged; the contact
    // tests guard those rules.
    EXPECT_EQ(g->stage, 5);
    EXPECT_EQ(plat::headless::plays().size(), 2u);
    EXPECT_EQ(digest.value(), kRecordedDigest) << std::hex << "digest 0x" << digest.value();
}

// The digest sees a change of one unit in the last place in any field of one draw, a different
// picture, and two draws in another order.
TEST(DrawDigestTool, SeesAnyChangeInOneDraw) {
    plat::Image a, b;
    a.path = "/x/data/a.png";
    b.path = "/y/data/b.png";
    std::vector<plat::DrawCommand> list(3);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].image = &a;
        list[i].x = 10.0f * static_cast<float>(i);
        list[i].y = 3.5f;
    }
    list[2].image = &b;
    const auto digestOf = [](const std::vector<plat::DrawCommand>& l) {
        DrawDigest d;
        d.frame(l);
        return d.value();
    };
    const uint64_t base = digestOf(list);
    const std::vector<void (*)(plat::DrawCommand&)> changes = {
        [](plat::DrawCommand& c) { c.image = nullptr; },
        [](plat::DrawCommand& c) { c.x = std::nextafter(c.x, 1e30f); },
        [](plat::DrawCommand& c) { c.y = std::nextafter(c.y, 1e30f); },
        [](plat::DrawCommand& c) { c.w = std::nextafter(c.w, 1e30f); },
        [](plat::DrawCommand& c) { c.h = std::nextafter(c.h, 1e30f); },
        [](plat::DrawCommand& c) { c.stretched = !c.stretched; },
        [](plat::DrawCommand& c) { c.state.r += 1; },
        [](plat::DrawCommand& c) { c.state.g += 1; },
        [](plat::DrawCommand& c) { c.state.b += 1; },
        [](plat::DrawCommand& c) { c.state.alpha = std::nextafter(c.state.alpha, 0.0f); },
        [](plat::DrawCommand& c) { c.state.rotation = std::nextafter(c.state.rotation, 1e30f); },
        [](plat::DrawCommand& c) { c.state.scaleX = std::nextafter(c.state.scaleX, 0.0f); },
        [](plat::DrawCommand& c) { c.state.scaleY = std::nextafter(c.state.scaleY, 0.0f); },
        [](plat::DrawCommand& c) { c.state.blend = plat::BlendMode::alpha; },
    };
    for (size_t k = 0; k < changes.size(); ++k) {
        std::vector<plat::DrawCommand> changed = list;
        changes[k](changed[1]);
        EXPECT_NE(digestOf(changed), base) << "change " << k;
    }
    std::vector<plat::DrawCommand> swapped = list;
    std::swap(swapped[1], swapped[2]);
    EXPECT_NE(digestOf(swapped), base);
    // The same picture from another folder is the same picture.
    plat::Image a2;
    a2.path = "/z/data/a.png";
    std::vector<plat::DrawCommand> moved = list;
    for (auto& c : moved)
        if (c.image == &a) c.image = &a2;
    EXPECT_EQ(digestOf(moved), base);
}

}  // namespace
}  // namespace orvane::testing
