// Audio: sounds, channels with a kept volume, play from the start.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

struct Sound;

// Throws std::runtime_error naming the file when it cannot be read or decoded: at once,
// or (a backend that decodes on workers) at the latest when the display layer next lists
// modes or opens a display, or when the sound is played.
// A sound plays once: none loops.
Sound* loadSound(const std::string& path);
int32_t allocateChannel();
void setChannelVolume(int32_t channel, float volume);
// Starts the sound from its beginning on the channel, replacing what it played.
void playSound(Sound* sound, int32_t channel);

}  // namespace plat
