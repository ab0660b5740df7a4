// Small Ogg Vorbis tracks synthesised in memory, for decoder tests.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/datagen/ogg_encode.h"

namespace plat::testing {

// Encodes `frames` frames; sample(channel, frame) gives each value in -1..1.
inline std::vector<uint8_t> encodeOgg(int channels, int rate, int64_t frames,
                                      const std::function<float(int, int64_t)>& sample) {
    return datagen::encodeOgg({.channels = channels, .rate = rate, .quality = 0.5f, .serial = 1234, .tags = {}},
                             frames, sample);
}

inline std::vector<uint8_t> sineOgg(int channels, int rate, int64_t frames, double hz = 440.0, double amp = 0.5) {
    return encodeOgg(channels, rate, frames, [=](int, int64_t i) {
        return static_cast<float>(amp * std::sin(2.0 * 3.14159265358979 * hz * static_cast<double>(i) / rate));
    });
}

}  // namespace plat::testing
