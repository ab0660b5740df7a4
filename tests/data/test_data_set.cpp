// The generated data set: every file loads, pictures fit their pivots and carry their shapes, the track fits the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/common/ogg_decode.h"
#include "platform/common/png_decode.h"

namespace {

const std::string dataDir = ORVANE_DATA_DIR;

plat::DecodedImage load(const std::string& file) { return plat::decodePngFile(dataDir + "/" + file); }

uint8_t alphaAt(const plat::DecodedImage& im, int x, int y) { return im.rgba[(size_t(y) * im.width + x) * 4 + 3]; }

// How the game places each picture: its pivot, and whether the pivot lies inside the picture
// or on which side outside it (the parts that start beside a flyer's point).
enum class Where { inside, leftOf, aboveLeftOf, above };
struct Placement {
    const char* file;
    float pivotX, pivotY;
    Where where;
};
const Placement placements[] = {
    {"black3.png", 30, 18, Where::inside},    {"square.png", 13, 12, Where::inside},
    {"triangle.png", 54, 76, Where::inside},  {"title.png", 108, 54, Where::inside},
    {"leaf2.png", 30, 80, Where::inside},     {"sun1.png", 33, 34, Where::inside},
    {"sun2.png", 70, 67, Where::inside},      {"sun3.png", 58, 60, Where::inside},
    {"sun4.png", 120, 125, Where::inside},    {"sun5.png", 175, 167, Where::inside},
    {"wing.png", -20, 56, Where::leftOf},     {"wisp.png", -20, -20, Where::aboveLeftOf},
    {"pendant.png", 23, 0, Where::inside},    {"ring.png", 18, 18, Where::inside},
    {"body2.png", 42, 40, Where::inside},     {"body.png", 42, 40, Where::inside},
    {"wing4.png", -24, 83, Where::leftOf},    {"tail.png", 9, -20, Where::above},
};

const char* const allPictures[] = {"black3.png", "square.png", "triangle.png", "background.png", "title.png",
                                   "leaf2.png",  "sun1.png",   "sun2.png",     "sun3.png",       "sun4.png",
                                   "sun5.png",   "wing.png",   "wisp.png",     "pendant.png",    "ring.png",
                                   "body2.png",  "body.png",   "wing4.png",    "tail.png",       "1.png",
                                   "2.png",      "3.png",      "4.png",        "5.png"};
const char* const flyerPictures[] = {"body.png", "body2.png", "wing.png", "wisp.png",
                                     "pendant.png", "ring.png", "wing4.png", "tail.png"};
// Everything the game draws in black: its shape must be in the alpha channel.
const char* const inkPictures[] = {"black3.png", "square.png", "triangle.png", "title.png", "leaf2.png",
                                   "sun1.png",   "sun2.png",   "sun3.png",     "sun4.png",  "sun5.png",
                                   "1.png",      "2.png",      "3.png",        "4.png",     "5.png"};

TEST(DataSet, EveryPictureDecodes) {
    for (const char* f : allPictures) {
        SCOPED_TRACE(f);
        const plat::DecodedImage im = load(f);
        EXPECT_GT(im.width, 0);
        EXPECT_GT(im.height, 0);
    }
}

TEST(DataSet, PivotsLieWhereTheLoadTableNeedsThem) {
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.file);
        const plat::DecodedImage im = load(p.file);
        const bool xInside = p.pivotX >= 0 && p.pivotX < im.width;
        const bool yInside = p.pivotY >= 0 && p.pivotY < im.height;
        switch (p.where) {
            case Where::inside: EXPECT_TRUE(xInside && yInside); break;
            case Where::leftOf: EXPECT_TRUE(p.pivotX < 0 && yInside); break;
            case Where::aboveLeftOf: EXPECT_TRUE(p.pivotX < 0 && p.pivotY < 0); break;
            case Where::above: EXPECT_TRUE(xInside && p.pivotY < 0); break;
        }
    }
}

// Pictures centred on their pivots: the pivot is the picture's middle, within a pixel.
TEST(DataSet, CentredPicturesAreCentredOnTheirPivots) {
    for (const Placement& p : placements) {
        const std::string f = p.file;
        if (f == "leaf2.png" || f == "pendant.png" || f == "triangle.png" || p.where != Where::inside) continue;
        SCOPED_TRACE(f);
        const plat::DecodedImage im = load(f);
        EXPECT_NEAR(im.width / 2.0, p.pivotX, 1.0);
        EXPECT_NEAR(im.height / 2.0, p.pivotY, 1.0);
    }
}

TEST(DataSet, InkPicturesCarryTheirShapeInAlphaWithSoftEdges) {
    for (const char* f : inkPictures) {
        SCOPED_TRACE(f);
        const plat::DecodedImage im = load(f);
        const int w = im.width, h = im.height;
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
            EXPECT_EQ(alphaAt(im, x, y), 0) << "corner " << x << "," << y;
        }
        size_t solid = 0, partial = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t a = alphaAt(im, x, y);
                solid += a == 255;
                partial += a > 0 && a < 255;
            }
        }
        EXPECT_GT(solid, size_t(10));
        EXPECT_GT(partial, size_t(10)) << "edges are not anti-aliased";
    }
}

TEST(DataSet, SolidWhereTheGameAnchorsThem) {
    // The blob, the mote and the sun's core are solid at their pivots; the leaf's stalk ends at its pivot.
    EXPECT_EQ(alphaAt(load("black3.png"), 30, 18), 255);
    EXPECT_EQ(alphaAt(load("square.png"), 13, 12), 255);
    EXPECT_EQ(alphaAt(load("sun1.png"), 33, 34), 255);
    EXPECT_GT(alphaAt(load("leaf2.png"), 30, 79), 128);
    // Across the stem the blob fades from solid to clear through a soft rim, never rising again.
    const plat::DecodedImage blob = load("black3.png");
    int partial = 0;
    for (int x = 30; x > 0; --x) {
        EXPECT_LE(alphaAt(blob, x - 1, 18), alphaAt(blob, x, 18)) << x;
        partial += alphaAt(blob, x, 18) > 0 && alphaAt(blob, x, 18) < 255;
    }
    EXPECT_GE(partial, 2);
    // The outer rings are rings: clear in the middle, around the core.
    for (const char* f : {"sun2.png", "sun3.png", "sun4.png", "sun5.png"}) {
        const plat::DecodedImage im = load(f);
        EXPECT_EQ(alphaAt(im, im.width / 2, im.height / 2), 0) << f;
    }
}

TEST(DataSet, BannersFitTheirPlaceAtTheTopRight) {
    // Drawn by their top-left corner 100 px from the right edge.
    for (const char* f : {"1.png", "2.png", "3.png", "4.png", "5.png"}) {
        EXPECT_LE(load(f).width, 90) << f;
    }
}

TEST(DataSet, FlyerPicturesAreLightWhereTheyShow) {
    for (const char* f : flyerPictures) {
        SCOPED_TRACE(f);
        const plat::DecodedImage im = load(f);
        double sum = 0;
        size_t count = 0;
        int darkest = 255;
        for (size_t i = 0; i < im.rgba.size(); i += 4) {
            if (im.rgba[i + 3] < 128) continue;
            const int lum = (im.rgba[i] + im.rgba[i + 1] + im.rgba[i + 2]) / 3;
            sum += lum;
            darkest = std::min(darkest, lum);
            ++count;
        }
        ASSERT_GT(count, size_t(50));
        // A tint multiplies the texture: light pixels keep the amber, a few darker details are allowed.
        EXPECT_GT(sum / count, 200.0);
        EXPECT_GE(darkest, 60);
    }
}

TEST(DataSet, BackgroundIsOpaqueAndLight) {
    const plat::DecodedImage bg = load("background.png");
    EXPECT_GE(bg.width, 800);
    EXPECT_GE(bg.height, 600);
    double sum = 0;
    int darkest = 255;
    for (size_t i = 0; i < bg.rgba.size(); i += 4) {
        ASSERT_EQ(bg.rgba[i + 3], 255) << "pixel " << i / 4;
        const int lum = (bg.rgba[i] + bg.rgba[i + 1] + bg.rgba[i + 2]) / 3;
        sum += lum;
        darkest = std::min(darkest, lum);
    }
    EXPECT_GT(sum / (bg.rgba.size() / 4), 190.0);
    EXPECT_GT(darkest, 150) << "a black vine must stand out everywhere";
}

TEST(DataSet, MusicIs141SecondsOfStereoWithoutClipping) {
    const plat::DecodedSound s = plat::decodeOggFile(dataDir + "/Guitar+Violin.ogg");
    EXPECT_EQ(s.rate, 44100);
    EXPECT_EQ(s.channels, 2);
    EXPECT_NEAR(static_cast<double>(s.frames) / 44100.0, 141.0, 0.05);
    ASSERT_EQ(s.samples.size(), static_cast<size_t>(s.frames) * 2);
    int peak = 0;
    for (int16_t v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LT(peak, 32767) << "the track reaches full scale";
    EXPECT_GT(peak, 32767 / 4) << "the track is nearly silent";
    // It ends in silence, so the restart every 141 s does not cut a sound off.
    int tail = 0;
    for (size_t i = s.samples.size() - 4410 * 2; i < s.samples.size(); ++i) {
        tail = std::max(tail, std::abs(static_cast<int>(s.samples[i])));
    }
    EXPECT_LT(tail, 200);
}

std::vector<char> readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DataSet, GeneratorMakesTheSameBytesEveryRun) {
    namespace fs = std::filesystem;
    // The generator sits in the build's tools folder, two levels above the data it wrote.
    const fs::path generator = fs::path(dataDir) / ".." / ".." / "tools" / "orvane_datagen";
    ASSERT_TRUE(fs::exists(generator)) << generator;
    // A folder of its own: other builds on the machine may run this test at the same time.
    std::string pattern = (fs::path(::testing::TempDir()) / "orvane_data_twin_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path twin = pattern;
    const std::string cmd = "\"" + generator.string() + "\" \"" + twin.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        const fs::path other = twin / entry.path().filename();
        ASSERT_TRUE(fs::exists(other)) << other;
        EXPECT_TRUE(readAll(entry.path()) == readAll(other)) << entry.path().filename() << " differs";
        ++compared;
    }
    EXPECT_EQ(compared, 25u);
    fs::remove_all(twin);
}

}  // namespace
