// Ogg Vorbis decoding with libvorbisfile.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct DecodedSound {
    int32_t rate = 0;
    int32_t channels = 0;
    int64_t frames = 0;           // total length in sample frames
    std::vector<int16_t> samples; // interleaved
};

// Throws std::runtime_error naming the source when the data is not a valid Ogg Vorbis stream.
DecodedSound decodeOgg(const uint8_t* data, size_t size, const std::string& name);
DecodedSound decodeOggFile(const std::string& path);

}  // namespace plat
