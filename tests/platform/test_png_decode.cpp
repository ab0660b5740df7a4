// PNG decoder: colour types round-trip to RGBA, and damaged data fails with a named error.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/common/png_decode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A small libpng writer, so the tests can build every colour type the decoder must take.
struct PngSpec {
    int width = 1;
    int height = 1;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    // Rows are read at the stride from png_get_rowbytes, so raw must hold height times that many
    // bytes.
    Bytes raw;  // packed rows exactly as PNG stores them
    std::vector<png_color> palette;
    // Alpha values for palette entries in order. Entries beyond its length stay opaque.
    Bytes trnsAlpha;                 // palette tRNS
    png_color_16 trnsColour{};       // grey/RGB tRNS
    // An all-zero trnsColour is itself a usable key colour, so this flag decides whether the
    // colour is written.
    bool hasTrnsColour = false;
    bool interlaced = false;
};

// libpng calls this for every block it writes; png_set_write_fn makes its io pointer the output
// vector.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

PngSpec spec(int width, int height, int colourType, int bitDepth, Bytes raw) {
    PngSpec s;
    s.width = width;
    s.height = height;
    s.colourType = colourType;
    s.bitDepth = bitDepth;
    s.raw = std::move(raw);
    return s;
}

Bytes writePng(const PngSpec& s) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports write errors by jumping back here. The structs are then freed and the error
    // becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("test writer failed");
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colourType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
    if (!s.trnsAlpha.empty()) {
        png_set_tRNS(png, info, s.trnsAlpha.data(), static_cast<int>(s.trnsAlpha.size()), nullptr);
    }
    if (s.hasTrnsColour) png_set_tRNS(png, info, nullptr, 0, &s.trnsColour);
    png_write_info(png, info);
    // The stride is known only once IHDR is set; one 16-bit RGBA pixel is 8 bytes.
    const size_t stride = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(s.height);
    // const_cast is needed because libpng's row pointer type is not const. The rows are only read.
    for (int y = 0; y < s.height; ++y) rows[y] = const_cast<png_bytep>(s.raw.data() + y * stride);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

plat::DecodedImage decode(const Bytes& b, const std::string& name = "test.png") {
    return plat::decodePng(b.data(), b.size(), name);
}

// Decoding must fail with a runtime_error whose text names the file and says why.
void expectFailure(const Bytes& b, const std::string& reasonPart) {
    try {
        decode(b, "broken.png");
        // An empty reasonPart is found in any message, so only the file name is checked in that
        // case.
        FAIL() << "decoded data that should have been refused";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("broken.png"), std::string::npos) << what;
        EXPECT_NE(what.find(reasonPart), std::string::npos) << what;
    }
}

// Offsets of the first chunk of the given type: {start of length field, data length}.
std::pair<size_t, uint32_t> findChunk(const Bytes& png, const char* type) {
    // The scan starts past the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, the
    // data and a 4-byte CRC, hence the step of 12 + len. No chunk can start at 0, so {0, 0} means
    // not found.
    size_t at = 8;
    while (at + 8 <= png.size()) {
        const uint32_t len = (uint32_t{png[at]} << 24) | (uint32_t{png[at + 1]} << 16) |
                             (uint32_t{png[at + 2]} << 8) | png[at + 3];
        if (std::memcmp(&png[at + 4], type, 4) == 0) return {at, len};
        at += 12 + len;
    }
    return {0, 0};
}

// PNG's CRC-32 (reflected, polynomial 0xEDB88320), bit by bit: only used on tiny chunks.
uint32_t crc32Of(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // The mask 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only then, with no branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

void fixCrc(Bytes& png, size_t chunkAt, uint32_t len) {
    // The CRC covers the type and data, len + 4 bytes, and is stored big-endian straight after the
    // data.
    const uint32_t crc = crc32Of(&png[chunkAt + 4], len + 4);
    for (int i = 0; i < 4; ++i) png[chunkAt + 8 + len + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

struct RoundTrip {
    const char* name;
    PngSpec spec;
    Bytes expected;  // RGBA
};

std::vector<RoundTrip> roundTrips() {
    std::vector<RoundTrip> cases;
    {
        PngSpec s = spec(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {10, 20, 30, 0, 200, 100, 50, 128});
        cases.push_back({"rgba8", s, {10, 20, 30, 0, 200, 100, 50, 128}});
    }
    {
        PngSpec s = spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {0, 0, 0, 9, 8, 7});
        cases.push_back({"rgb8 is opaque, black included", s, {0, 0, 0, 255, 9, 8, 7, 255}});
    }
    {
        PngSpec s = spec(3, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 77, 255});
        // Grey is copied into red, green and blue, and alpha is opaque.
        cases.push_back({"grey8", s, {0, 0, 0, 255, 77, 77, 77, 255, 255, 255, 255, 255}});
    }
    {
        PngSpec s = spec(1, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {60, 0, 90, 255});
        cases.push_back({"grey+alpha8", s, {60, 60, 60, 0, 90, 90, 90, 255}});
    }
    {
        // Bits are read from the high bit down, so 0xA5 gives the pixels 1 0 1 0 0 1 0 1.
        PngSpec s = spec(8, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA5});  // 1 0 1 0 0 1 0 1
        Bytes e;
        for (int bit : {1, 0, 1, 0, 0, 1, 0, 1}) {
            const uint8_t v = bit ? 255 : 0;
            e.insert(e.end(), {v, v, v, 255});
        }
        cases.push_back({"grey1 expands to 0 and 255", s, e});
    }
    {
        PngSpec s = spec(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {2, 0, 1});
        s.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        // Pixels 2, 0 and 1 give opaque blue, opaque red, and green at alpha 40.
        s.trnsAlpha = {255, 40};  // entry 2 has no alpha: opaque
        cases.push_back({"palette with tRNS", s, {0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 40}});
    }
    {
        // 0x1B is 00 01 10 11 in 2-bit fields, so the indices are 0, 1, 2 and 3.
        PngSpec s = spec(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x1B});  // 0 1 2 3
        s.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
        cases.push_back({"palette 2-bit without tRNS is opaque", s,
                         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}});
    }
    {
        PngSpec s = spec(2, 1, PNG_COLOR_TYPE_GRAY, 8, {50, 51});
        // Only grey exactly 50 becomes transparent; 51 stays opaque.
        s.trnsColour.gray = 50;
        s.hasTrnsColour = true;
        cases.push_back({"grey with tRNS colour", s, {50, 50, 50, 0, 51, 51, 51, 255}});
    }
    {
        PngSpec s = spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6});
        s.trnsColour.red = 4;
        s.trnsColour.green = 5;
        s.trnsColour.blue = 6;
        s.hasTrnsColour = true;
        cases.push_back({"rgb with tRNS colour", s, {1, 2, 3, 255, 4, 5, 6, 0}});
    }
    {
        // 16-bit samples are big-endian, so keeping the high byte gives 0x12, 0xAB, 0xFF and 0x80.
        PngSpec s = spec(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00, 0x80, 0x7F});
        cases.push_back({"rgba16 keeps the high bytes", s, {0x12, 0xAB, 0xFF, 0x80}});
    }
    {
        PngSpec s = spec(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x00, 0xFF, 0x7F, 0x01, 0xFF, 0xFF});
        cases.push_back({"rgb16 is opaque", s, {0x00, 0x7F, 0xFF, 255}});
    }
    {
        // Interlaced 9x9: every Adam7 pass is non-empty, so all of them must land in place.
        PngSpec s = spec(9, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, {});
        s.interlaced = true;
        // The values wrap modulo 256, so every one of the 81 pixels differs from the others in at
        // least one channel.
        for (int i = 0; i < 81; ++i) {
            s.raw.insert(s.raw.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(3 * i),
                                       static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 2)});
        }
        cases.push_back({"interlaced rgba8", s, s.raw});
    }
    return cases;
}

TEST(PngDecode, ColourTypesRoundTripToRgba) {
    for (const RoundTrip& c : roundTrips()) {
        SCOPED_TRACE(c.name);
        const plat::DecodedImage img = decode(writePng(c.spec));
        EXPECT_EQ(img.width, c.spec.width);
        EXPECT_EQ(img.height, c.spec.height);
        EXPECT_EQ(img.rgba, c.expected);
    }
}

TEST(PngDecode, SizesFromOnePixelToLarge) {
    // The 4096 side needs 4096 × 4096 × 4 bytes, which is 64 MiB of pixels. Mixing in i >> 12
    // makes rows differ, so a misplaced row would show.
    for (int side : {1, 4096}) {
        SCOPED_TRACE(side);
        PngSpec s = spec(side, side, PNG_COLOR_TYPE_RGB_ALPHA, 8, {});
        s.raw.resize(size_t(side) * side * 4);
        for (size_t i = 0; i < s.raw.size(); ++i) s.raw[i] = static_cast<uint8_t>((i * 7) ^ (i >> 12));
        const plat::DecodedImage img = decode(writePng(s));
        ASSERT_EQ(img.width, side);
        ASSERT_EQ(img.height, side);
        EXPECT_EQ(img.rgba, s.raw);
    }
}

// A picture whose pixels are known, to damage in several ways.
Bytes goodPng() {
    PngSpec s = spec(16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8, {});
    for (int i = 0; i < 16 * 16 * 4; ++i) s.raw.push_back(static_cast<uint8_t>(i * 31));
    return writePng(s);
}

TEST(PngDecode, RefusesDataThatIsNotAPng) {
    expectFailure({}, "empty");
    // Three bytes are shorter than the signature.
    expectFailure({0x89, 'P', 'N'}, "not a PNG");
    Bytes noise(3000);
    uint32_t x = 12345;
    // A fixed-seed linear congruential generator keeps the top byte of each step, so the noise is
    // the same on every run.
    for (auto& b : noise) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    expectFailure(noise, "not a PNG");
    // Random bytes behind a valid signature reach libpng itself.
    Bytes sig = goodPng();
    sig.resize(8);
    sig.insert(sig.end(), noise.begin(), noise.end());
    // Only the file name is checked here, because the wording comes from libpng.
    expectFailure(sig, "");
}

TEST(PngDecode, RefusesTruncatedFilesAtEveryStage) {
    const Bytes full = goodPng();
    const auto [idatAt, idatLen] = findChunk(full, "IDAT");
    ASSERT_GT(idatAt, 0u);
    // Inside the header, just after IHDR, in the middle of the pixels, and without IEND.
    for (size_t keep : {size_t{12}, size_t{33}, idatAt + 8 + idatLen / 2, full.size() - 12}) {
        SCOPED_TRACE(keep);
        expectFailure(Bytes(full.begin(), full.begin() + keep), "truncated");
    }
}

TEST(PngDecode, RefusesCorruptPixelData) {
    const Bytes full = goodPng();
    const auto [idatAt, idatLen] = findChunk(full, "IDAT");
    // The data must be longer than 8 bytes so that offset 2 and the half-way byte both fall inside
    // it.
    ASSERT_GT(idatLen, 8u);

    // Pixel data intact but its checksum wrong.
    Bytes badCrc = full;
    // This offset is the first byte of IDAT's CRC, just past its data.
    badCrc[idatAt + 8 + idatLen] ^= 0x5A;
    expectFailure(badCrc, "CRC");

    // Bytes changed and the CRC left alone.
    Bytes flipped = full;
    flipped[idatAt + 8 + idatLen / 2] ^= 0xFF;
    expectFailure(flipped, "");

    // Garbage in the compressed stream with a matching CRC: zlib must catch it.
    Bytes badStream = full;
    // Starting at 2 keeps the two-byte zlib header. Refreshing the CRC afterwards means only the
    // decompressor can object.
    for (uint32_t i = 2; i < idatLen; ++i) badStream[idatAt + 8 + i] = static_cast<uint8_t>(0xFF - i);
    fixCrc(badStream, idatAt, idatLen);
    expectFailure(badStream, "");
}

TEST(PngDecode, RefusesAbsurdSizesBeforeAllocating) {
    Bytes png = goodPng();
    const auto [ihdrAt, ihdrLen] = findChunk(png, "IHDR");
    // 16385 is one above 16384 per side.
    for (uint32_t side : {16385u, 1000000u}) {
        SCOPED_TRACE(side);
        Bytes huge = png;
        for (int i = 0; i < 4; ++i) {
            // IHDR data starts with width and then height, each 4 bytes big-endian. The CRC is
            // then refreshed so that the size, not the checksum, is what gets refused.
            huge[ihdrAt + 8 + i] = static_cast<uint8_t>(side >> (24 - 8 * i));      // width
            huge[ihdrAt + 12 + i] = static_cast<uint8_t>(side >> (24 - 8 * i));     // height
        }
        fixCrc(huge, ihdrAt, ihdrLen);
        expectFailure(huge, "too large");
    }
}

TEST(PngDecode, FileLoaderNamesMissingAndDamagedFiles) {
    const std::string missing = ::testing::TempDir() + "no_such_picture.png";
    try {
        plat::decodePngFile(missing);
        FAIL() << "a missing file decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }

    const std::string path = ::testing::TempDir() + "half_picture.png";
    const Bytes full = goodPng();
    {
        // Closing the stream at the end of this scope writes the half file out before it is
        // decoded.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(full.data()), static_cast<std::streamsize>(full.size() / 2));
    }
    try {
        plat::decodePngFile(path);
        FAIL() << "half a file decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }

    {
        // Opening the file again truncates it, so afterwards it holds the whole picture.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(full.data()), static_cast<std::streamsize>(full.size()));
    }
    EXPECT_EQ(plat::decodePngFile(path).width, 16);
    std::remove(path.c_str());
}

}  // namespace
