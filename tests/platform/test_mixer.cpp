// The software mixer: exact levels at a channel's volume, replacing plays, mono, resampling, a decoder behind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/common/mixer.h"

namespace {

std::unique_ptr<plat::MixSound> makeSound(int32_t rate, int32_t channels, std::vector<int16_t> samples) {
    auto s = std::make_unique<plat::MixSound>();
    s->rate = rate;
    s->channels = channels;
    s->frames = static_cast<int64_t>(samples.size()) / channels;
    s->samples.assign(samples.begin(), samples.end());
    s->available = s->frames;
    return s;
}

std::vector<int16_t> run(plat::Mixer& m, int32_t frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
    m.mix(out.data(), frames);
    return out;
}

TEST(Mixer, ChannelVolumeAppliesToEveryPlayAndPlaysReplace) {
    plat::Mixer m(44100);
    const int32_t ch = m.allocateChannel();
    m.setVolume(ch, 0.75f);
    const auto a = makeSound(44100, 2, {1000, -2000, 4000, -8000, 20000, -32768});
    const auto b = makeSound(44100, 2, {100, 200});
    m.play(a.get(), ch);
    EXPECT_EQ(run(m, 2), (std::vector<int16_t>{750, -1500, 3000, -6000}));
    // A new play starts from the beginning in place of the old one, at the kept volume.
    m.play(b.get(), ch);
    EXPECT_EQ(run(m, 3), (std::vector<int16_t>{75, 150, 0, 0, 0, 0}));
    EXPECT_FALSE(m.playing(ch));
    m.play(a.get(), ch);
    EXPECT_EQ(run(m, 1), (std::vector<int16_t>{750, -1500}));
}

TEST(Mixer, MonoGoesToBothSidesAndChannelsSumWithClipping) {
    plat::Mixer m(44100);
    const int32_t c0 = m.allocateChannel();
    const int32_t c1 = m.allocateChannel();
    EXPECT_NE(c0, c1);
    const auto mono = makeSound(44100, 1, {30000, -30000, 500});
    const auto stereo = makeSound(44100, 2, {30000, 0, -30000, 0, 0, 100});
    m.play(mono.get(), c0);
    m.play(stereo.get(), c1);
    // Sums past the 16-bit range saturate instead of wrapping round.
    EXPECT_EQ(run(m, 3), (std::vector<int16_t>{32767, 30000, -32768, -30000, 500, 600}));
}

TEST(Mixer, ResamplesToTheOutputRate) {
    // A 22050 Hz ramp comes out twice as long, the new frames half-way between.
    plat::Mixer m(44100);
    const int32_t ch = m.allocateChannel();
    const auto s = makeSound(22050, 1, {0, 1000, 2000, 3000});
    m.play(s.get(), ch);
    const std::vector<int16_t> out = run(m, 8);
    const int16_t expected[] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3000};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[i * 2], expected[i]) << i;
        EXPECT_EQ(out[i * 2 + 1], expected[i]) << i;
    }
    // 48000 Hz down to 44100: a second of tone still lasts a second.
    plat::Mixer m2(44100);
    const int32_t c2 = m2.allocateChannel();
    std::vector<int16_t> tone(48000);
    for (int i = 0; i < 48000; ++i) tone[i] = static_cast<int16_t>(10000 * std::sin(i * 0.01));
    const auto t = makeSound(48000, 1, tone);
    m2.play(t.get(), c2);
    run(m2, 44099);
    EXPECT_TRUE(m2.playing(c2));
    run(m2, 2);
    EXPECT_FALSE(m2.playing(c2));
}

TEST(Mixer, WaitsForFramesNotYetDecoded) {
    plat::Mixer m(44100);
    const int32_t ch = m.allocateChannel();
    auto s = makeSound(44100, 1, {10, 20, 30, 40});
    s->available = 2;
    m.play(s.get(), ch);
    // Frame 1 needs frame 2 for its interpolation, so only frame 0 plays; then silence, position held.
    EXPECT_EQ(run(m, 3), (std::vector<int16_t>{10, 10, 0, 0, 0, 0}));
    s->available = 4;
    EXPECT_EQ(run(m, 4), (std::vector<int16_t>{20, 20, 30, 30, 40, 40, 0, 0}));
}

TEST(Mixer, ChannelsRunOutAndUnknownChannelsAreIgnored) {
    plat::Mixer m(44100);
    for (int i = 0; i < plat::Mixer::kMaxChannels; ++i) EXPECT_EQ(m.allocateChannel(), i);
    EXPECT_THROW(m.allocateChannel(), std::runtime_error);
    const auto s = makeSound(44100, 1, {100});
    const auto empty = makeSound(44100, 1, {});
    m.play(empty.get(), 0);
    EXPECT_FALSE(m.playing(0));
    m.play(s.get(), 99);
    m.play(s.get(), -1);
    m.setVolume(99, 0.5f);
    EXPECT_EQ(run(m, 1), (std::vector<int16_t>{0, 0}));
    // Volumes outside 0..1, or not a number, play as the nearest sensible level.
    const auto loud = makeSound(44100, 1, {1000, 1000, 1000});
    const float volumes[] = {2.0f, -1.0f, std::nanf("")};
    const int16_t expected[] = {1000, 0, 0};
    for (int i = 0; i < 3; ++i) {
        m.setVolume(1, volumes[i]);
        m.play(loud.get(), 1);
        EXPECT_EQ(run(m, 1)[0], expected[i]) << volumes[i];
        m.play(nullptr, 1);
    }
}

}  // namespace
