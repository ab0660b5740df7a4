// The software mixer behind the audio device: channels that keep their volume, sounds played from the start.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/interface/zeroed_memory.h"

namespace plat {

// Sample data of a loaded sound. `samples` is sized for the whole track at load, in
// zeroed pages that only the decoder touches; `available` counts the frames decoded
// so far, so playing may begin before the tail has been decoded.
struct MixSound {
    int32_t rate = 0;
    int32_t channels = 0;  // 1 or 2
    int64_t frames = 0;
    std::vector<int16_t, ZeroedAllocator<int16_t>> samples;  // interleaved
    std::atomic<int64_t> available{0};
};

// Not thread-safe by itself: the audio layer holds the device lock around every call.
class Mixer {
public:
    static constexpr int32_t kMaxChannels = 32;
    explicit Mixer(int32_t outputRate);

    // Returns the new channel's number; throws std::runtime_error when all are taken.
    int32_t allocateChannel();
    void setVolume(int32_t channel, float volume);  // 1 is full volume; kept for every later play
    float volume(int32_t channel) const;
    // Starts the sound from its beginning on the channel, replacing what it played.
    void play(const MixSound* sound, int32_t channel);
    bool playing(int32_t channel) const;
    // Fills `frames` stereo frames of signed 16-bit output.
    void mix(int16_t* out, int32_t frames);

private:
    struct Channel {
        const MixSound* sound = nullptr;
        uint64_t pos = 0;   // frame position in 32.32 fixed point
        uint64_t step = 0;  // source frames per output frame, 32.32
        float volume = 1.0f;
    };
    int32_t outputRate_;
    int32_t allocated_ = 0;
    Channel channels_[kMaxChannels];
};

}  // namespace plat
