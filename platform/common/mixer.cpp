// The software mixer: linear resampling to the output rate, mono to both sides, per-channel volume.
#include "platform/common/mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace plat {

Mixer::Mixer(int32_t outputRate) : outputRate_(outputRate) {}

int32_t Mixer::allocateChannel() {
    if (allocated_ >= kMaxChannels)
        throw std::runtime_error("no free audio channel (all " + std::to_string(kMaxChannels) + " are taken)");
    return allocated_++;
}

void Mixer::setVolume(int32_t channel, float volume) {
    if (channel < 0 || channel >= allocated_) return;
    channels_[channel].volume = volume == volume ? volume : 0.0f;  // not a number: silent
}

float Mixer::volume(int32_t channel) const {
    return channel >= 0 && channel < allocated_ ? channels_[channel].volume : 0.0f;
}

void Mixer::play(const MixSound* sound, int32_t channel) {
    if (channel < 0 || channel >= allocated_) return;
    Channel& c = channels_[channel];
    c.sound = sound != nullptr && sound->frames > 0 ? sound : nullptr;  // an empty track plays nothing
    c.pos = 0;
    // Rounded up, so a track never gains a frame at its end from the fraction lost.
    const uint64_t out = static_cast<uint64_t>(outputRate_);
    c.step = sound ? ((static_cast<uint64_t>(sound->rate) << 32) + out - 1) / out : 0;
}

bool Mixer::playing(int32_t channel) const {
    return channel >= 0 && channel < allocated_ && channels_[channel].sound != nullptr;
}

void Mixer::mix(int16_t* out, int32_t frames) {
    constexpr int32_t kChunk = 512;
    float acc[kChunk * 2];
    for (int32_t done = 0; done < frames; done += kChunk) {
        const int32_t n = std::min(kChunk, frames - done);
        std::fill(acc, acc + n * 2, 0.0f);
        for (int32_t ci = 0; ci < allocated_; ++ci) {
            Channel& c = channels_[ci];
            if (c.sound == nullptr) continue;
            const MixSound& s = *c.sound;
            const float vol = std::clamp(c.volume, 0.0f, 1.0f);
            const int64_t avail = s.available.load(std::memory_order_acquire);
            const int16_t* src = s.samples.data();
            const int32_t sc = s.channels;
            for (int32_t i = 0; i < n; ++i) {
                const int64_t f = static_cast<int64_t>(c.pos >> 32);
                // Both frames of the interpolation must be decoded; if the decoder is behind, wait for it.
                const int64_t g = std::min(f + 1, s.frames - 1);
                if (g >= avail) break;
                const float t = static_cast<float>(c.pos & 0xffffffffu) * (1.0f / 4294967296.0f);
                const int16_t* a = src + f * sc;
                const int16_t* b = src + g * sc;
                const float l = a[0] + (b[0] - a[0]) * t;
                const float r = sc == 2 ? a[1] + (b[1] - a[1]) * t : l;
                acc[i * 2] += l * vol;
                acc[i * 2 + 1] += r * vol;
                c.pos += c.step;
                if (static_cast<int64_t>(c.pos >> 32) >= s.frames) {
                    c.sound = nullptr;  // played to the end
                    break;
                }
            }
        }
        int16_t* o = out + done * 2;
        for (int32_t i = 0; i < n * 2; ++i)
            o[i] = static_cast<int16_t>(std::lrint(std::clamp(acc[i], -32768.0f, 32767.0f)));
    }
}

}  // namespace plat
