// libFuzzer target: the PNG decoder must reject any damaged input with an exception, never crash or leak.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "platform/common/png_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        plat::DecodedImage img = plat::decodePng(data, size, "fuzz.png");
        // A decoded picture must hold exactly its pixels.
        if (img.rgba.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4) __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
