// Ogg Vorbis decoding with libvorbisfile.
#pragma once
#include <cstdint>
#include <memory>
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

namespace plat {

// Decodes a stream a chunk at a time, so a caller can take the head at once and the rest later.
// Opening checks the whole stream's framing (every page whole, each stream ended)
// and reads its information; it throws std::runtime_error naming the source on any fault.
class OggDecoder {
public:
    OggDecoder(std::vector<uint8_t> data, const std::string& name);
    explicit OggDecoder(const std::string& path);
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    int32_t rate() const;
    int32_t channels() const;
    int64_t frames() const;  // total length in sample frames
    int64_t framesDecoded() const;
    // Decodes up to maxFrames more frames into out (interleaved); returns how many.
    // Throws when the stream is damaged or ends before its stated length.
    int64_t decode(int16_t* out, int64_t maxFrames);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
