// Controls of the headless platform, for tests: manual clock, scripted input, draw log.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/interface/draw.h"
#include "platform/interface/video.h"

namespace plat::headless {

void reset();  // back to a fresh platform: clocks 0, nothing held, pointer (0, 0)

void setClock(int64_t ms);
void advanceClock(int64_t ms);
// The system count the game seeds from; it stays put unless set.
void setSystemClock(uint32_t ms);

void setPointer(int32_t x, int32_t y);
void setLeftButton(bool held);
void setKey(int32_t virtualKey, bool held);
void requestClose();
int32_t closeQueries();  // how often closeRequested() was asked

void setDisplayModes(const std::vector<DisplayMode>& modes);
struct OpenedDisplay : DisplayRequest {
    bool open = false;
};
OpenedDisplay openedDisplay();
bool pointerHidden();

// Draws of the last presented frame, and the frame count.
const std::vector<DrawCommand>& presentedDraws();
int64_t presentCount();
struct PlayRecord { const void* sound; int32_t channel; float volume; int64_t atMs; };
const std::vector<PlayRecord>& plays();
float channelVolume(int32_t channel);

// Images load without touching the disk: each gets this size (default 64 x 64).
void setFakeImageSize(int32_t width, int32_t height);
// The images loaded since the last reset, in load order, as they are now (pivots included).
std::vector<const Image*> loadedImages();

}  // namespace plat::headless
