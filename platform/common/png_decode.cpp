// PNG decoding from memory into 8-bit RGBA with libpng; every failure becomes a runtime_error.
#include "platform/common/png_decode.h"

#include "platform/common/file_read.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>

namespace plat {
namespace {

// Beyond these a file is treated as damaged or hostile rather than decoded:
// a 16384 x 16384 RGBA picture already needs a gigabyte.
constexpr uint32_t maxSide = 16384;
constexpr uint64_t maxPixels = uint64_t{1} << 26;

// Everything the libpng callbacks touch lives here, outside the frame that calls setjmp.
struct ReadContext {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    char message[256] = {};
};

void onError(png_structp png, png_const_charp msg) {
    auto* ctx = static_cast<ReadContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof ctx->message, "%s", msg ? msg : "unknown libpng error");
    png_longjmp(png, 1);
}

// Warnings (a bad ancillary chunk, say) do not stop a picture that still decodes.
void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep out, png_size_t length) {
    auto* ctx = static_cast<ReadContext*>(png_get_io_ptr(png));
    if (length > ctx->size - ctx->offset) png_error(png, "file is truncated");
    std::memcpy(out, ctx->data + ctx->offset, length);
    ctx->offset += length;
}

// Owns the libpng structures so they are released on every exit, exceptions included.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

enum class Step { ok, failed, tooLarge };

// The only frame that calls setjmp: it creates no object with a destructor and changes
// no local after setjmp, so the longjmp from onError leaves nothing half-built. Pixels
// and row pointers are owned by the caller.
Step readPixels(png_structp png, png_infop info, DecodedImage* out, std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) return Step::failed;

    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width > maxSide || height > maxSide || uint64_t{width} * height > maxPixels) {
        out->width = static_cast<int32_t>(width);
        out->height = static_cast<int32_t>(height);
        return Step::tooLarge;
    }

    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // A picture without an alpha channel (and no tRNS) is opaque everywhere.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t{width} * 4) png_error(png, "unexpected pixel layout after conversion");

    out->width = static_cast<int32_t>(width);
    out->height = static_cast<int32_t>(height);
    out->rgba.resize(size_t{width} * height * 4);
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = out->rgba.data() + size_t{y} * width * 4;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    return Step::ok;
}

[[noreturn]] void fail(const std::string& name, const std::string& reason) {
    throw std::runtime_error("cannot decode PNG \"" + name + "\": " + reason);
}

}  // namespace

DecodedImage decodePng(const uint8_t* data, size_t size, const std::string& name) {
    if (data == nullptr || size == 0) fail(name, "the file is empty");
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) fail(name, "not a PNG file");

    ReadContext ctx;
    ctx.data = data;
    ctx.size = size;

    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, onError, onWarning);
    if (!reader.png) fail(name, "libpng could not start");
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info) fail(name, "libpng could not start");
    png_set_read_fn(reader.png, &ctx, onRead);

    DecodedImage image;
    std::vector<png_bytep> rows;
    Step step;
    try {
        step = readPixels(reader.png, reader.info, &image, &rows);
    } catch (const std::bad_alloc&) {
        fail(name, "out of memory");
    }
    if (step == Step::failed) fail(name, ctx.message);
    if (step == Step::tooLarge) {
        fail(name, "picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                       " pixels is too large (at most " + std::to_string(maxSide) + " a side and " +
                       std::to_string(maxPixels) + " pixels)");
    }
    return image;
}

DecodedImage decodePngFile(const std::string& path) {
    const std::vector<uint8_t> bytes = readWholeFile(path, "PNG");
    return decodePng(bytes.data(), bytes.size(), path);
}

}  // namespace plat
