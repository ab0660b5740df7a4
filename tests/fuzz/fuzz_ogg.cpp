// libFuzzer target: the Ogg Vorbis decoder must reject any damaged input with an exception, never crash or leak.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "platform/common/ogg_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        plat::DecodedSound snd = plat::decodeOgg(data, size, "fuzz.ogg");
        if (snd.samples.size() != static_cast<size_t>(snd.frames) * static_cast<size_t>(snd.channels)) __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
