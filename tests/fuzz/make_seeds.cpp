// Writes small seed inputs for the loader fuzzers: PNGs of several colour types and a short Ogg Vorbis clip.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/ogg_fixture.h"

namespace {

// Writes a w by h PNG with the given colour type and bit depth, filling the rows with a byte
// pattern; a failure to open the file or any libpng error exits the program with status 1.
void writePng(const std::string& path, int w, int h, int colourType, int bitDepth) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::exit(1);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any write error, after which the program exits with status 1.
    if (setjmp(png_jmpbuf(png))) std::exit(1);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette images need a PLTE; the tRNS gives entries 0 and 1 alpha 0 and 128, and entries past
    // the tRNS length stay opaque.
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        png_set_PLTE(png, info, palette, 4);
        png_byte alpha[2] = {0, 128};
        png_set_tRNS(png, info, alpha, 2, nullptr);
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    // Bits are rounded up to whole bytes, e.g. palette 7 px × 1 channel × 2 bits = 14 bits, (14 +
    // 7) / 8 = 2 bytes.
    const size_t rowBytes = (static_cast<size_t>(w) * channels * bitDepth + 7) / 8;
    std::vector<png_byte> row(rowBytes);
    for (int y = 0; y < h; ++y) {
        // At depth 2 every packed index is 0 to 3, so each one names one of the four palette
        // entries.
        for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<png_byte>((i * 37 + y * 11) & 0xff);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void writeOgg(const std::string& path, int channels, int rate, double seconds) {
    // The sample count is truncated, e.g. 22050 × 0.05 = 1102.5 gives 1102 frames per channel.
    const auto bytes = plat::testing::encodeOgg(channels, rate, static_cast<int64_t>(rate * seconds),
                                                [](int c, int64_t i) { return 0.3f * std::sin(i * 0.05f * (c + 1)); });
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::exit(1);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    // Expects the PNG folder, then the Ogg folder.
    if (argc != 3) return 2;
    const std::string png = argv[1], ogg = argv[2];
    writePng(png + "/rgba.png", 5, 4, PNG_COLOR_TYPE_RGBA, 8);
    writePng(png + "/rgb.png", 3, 3, PNG_COLOR_TYPE_RGB, 8);
    writePng(png + "/grey16.png", 4, 2, PNG_COLOR_TYPE_GRAY, 16);
    writePng(png + "/greyalpha.png", 2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8);
    writePng(png + "/palette.png", 7, 3, PNG_COLOR_TYPE_PALETTE, 2);
    writeOgg(ogg + "/mono.ogg", 1, 22050, 0.05);
    writeOgg(ogg + "/stereo.ogg", 2, 44100, 0.03);
    return 0;
}
