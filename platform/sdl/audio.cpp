// Audio of the real platform: our mixer on SDL's device (44100 Hz, stereo, 16-bit), tracks decoded head-first.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "platform/common/mixer.h"
#include "platform/common/ogg_decode.h"
#include "platform/interface/sound.h"
#include "platform/interface/system.h"
#include "platform/sdl/sdl_internal.h"

namespace plat {

struct Sound {
    MixSound mix;
    std::unique_ptr<OggDecoder> decoder;
};

namespace {

constexpr int32_t kOutputRate = 44100;
constexpr int kBufferFrames = 256;      // about 5.8 ms a callback
constexpr int64_t kHeadSeconds = 3;     // decoded before loading returns
constexpr int64_t kChunkFrames = 44100; // the background decoder publishes a second at a time

struct Audio {
    bool tried = false;
    SDL_AudioDeviceID device = 0;
    Mixer mixer{kOutputRate};
};

// Never freed: the device's callback may run until the process is gone.
Audio& audio() {
    static Audio* a = new Audio;
    return *a;
}

void SDLCALL fill(void* userdata, Uint8* stream, int len) {
    static_cast<Mixer*>(userdata)->mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

// Opens the device once. Without one the game runs silent: channels and plays
// are still kept, nothing is heard, nothing is printed.
void ensureDevice() {
    Audio& a = audio();
    if (a.tried) return;
    a.tried = true;
    // Sound libraries that find no card complain on standard error; a game
    // without sound is not an error.
    sdl::QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = fill;
    want.userdata = &a.mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts if the hardware differs, so the mixer's format holds.
    a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (a.device != 0) SDL_PauseAudioDevice(a.device, 0);
}

struct DeviceLock {
    DeviceLock() {
        if (audio().device != 0) SDL_LockAudioDevice(audio().device);
    }
    ~DeviceLock() {
        if (audio().device != 0) SDL_UnlockAudioDevice(audio().device);
    }
};

void decodeRest(Sound* s) {
    try {
        MixSound& m = s->mix;
        while (m.available.load(std::memory_order_relaxed) < m.frames) {
            const int64_t at = m.available.load(std::memory_order_relaxed);
            const int64_t n = s->decoder->decode(m.samples.data() + at * m.channels, kChunkFrames);
            m.available.store(at + n, std::memory_order_release);
        }
        s->decoder.reset();
    } catch (const std::exception& e) {
        // The framing was checked at load; a fault deeper in the codec data is still fatal.
        fatalError(e.what());
    }
}

}  // namespace

Sound* loadSound(const std::string& path) {
    ensureDevice();
    auto* s = new Sound;  // lives until the process ends
    // Checked and its head decoded on a worker, so that a bad file fails before the display
    // opens; the rest follows on a thread of its own, well ahead of the playing position.
    sdl::loadInBackground([s, path] {
        s->decoder = std::make_unique<OggDecoder>(path);
        MixSound& m = s->mix;
        m.rate = s->decoder->rate();
        m.channels = s->decoder->channels();
        m.frames = s->decoder->frames();
        m.samples.resize(static_cast<size_t>(m.frames * m.channels));
        const int64_t head = std::min(m.frames, kHeadSeconds * m.rate);
        m.available.store(s->decoder->decode(m.samples.data(), head), std::memory_order_release);
        if (m.available.load() < m.frames) std::thread(decodeRest, s).detach();
        else s->decoder.reset();
    });
    return s;
}

int32_t allocateChannel() {
    ensureDevice();
    DeviceLock lock;
    return audio().mixer.allocateChannel();
}

void setChannelVolume(int32_t channel, float volume) {
    DeviceLock lock;
    audio().mixer.setVolume(channel, volume);
}

void playSound(Sound* sound, int32_t channel) {
    sdl::finishLoading();  // the sound's head is decoded
    DeviceLock lock;
    audio().mixer.play(sound ? &sound->mix : nullptr, channel);
}

}  // namespace plat
