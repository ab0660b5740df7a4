// The one record of the game's state: counters and tables as parallel 32-bit arrays.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/interface/draw.h"
#include "platform/interface/sound.h"
#include "platform/interface/zeroed_memory.h"

namespace orvane {

// The display each program is built for.
enum class DisplayChoice : int32_t { window800x600, window1024x768, desktop };

enum class BannerState : int32_t { rising, falling, done };

constexpr int32_t kSegmentSlots = 1000001;  // StemSegment tables; slots 0..segmentLimit used
constexpr int32_t kTipSlots = 101;
constexpr int32_t kFlyerSlots = 1100;
constexpr int32_t kLastFlyerSlot = kFlyerSlots - 1;
constexpr int32_t kRingAlphaSlots = 50;

// A StemSegment column: a million slots of which at most 15,001 are used, so its pages are
// left to the system's zeroed memory and cost nothing until the ring reaches them.
template <class T>
using SegmentColumn = std::vector<T, plat::ZeroedAllocator<T>>;

struct GameImages {
    plat::Image* black3 = nullptr;
    plat::Image* square = nullptr;
    plat::Image* triangle = nullptr;  // loaded and given its pivot, drawn by nothing
    plat::Image* background = nullptr;
    plat::Image* title = nullptr;
    plat::Image* leaf2 = nullptr;
    std::array<plat::Image*, 5> sun{};  // sun1..sun5
    plat::Image* wing = nullptr;
    plat::Image* wisp = nullptr;
    plat::Image* pendant = nullptr;
    plat::Image* ring = nullptr;
    plat::Image* body2 = nullptr;
    plat::Image* body = nullptr;
    plat::Image* wing4 = nullptr;
    plat::Image* tail = nullptr;
    std::array<plat::Image*, 5> banner{};  // 1.png..5.png
};

struct GameState {
    DisplayChoice display = DisplayChoice::window800x600;

    // Frame state.
    int32_t W = 0, H = 0;
    int32_t animClock = 0;
    float scrollSpeed = 0.0f;
    float titleY = 0.0f;
    float pointerX = 0.0f, pointerY = 0.0f;
    float musicStart = 0.0f;

    // Stage state.
    int32_t stage = 0;
    int32_t stageKills = 0;
    int32_t stageKillsSeen = 0;
    int32_t lastFlyer = 0;
    int32_t tipAllowance = 0;
    int32_t tipFloor = 0;

    // Tip, segment and mote counters.
    int32_t extraTips = 0;
    int32_t tipLimit = 0;
    int32_t tipSpeed = 0;
    int32_t segmentCursor = 0;
    int32_t segmentLimit = 0;
    int32_t moteLimit = 0;

    // Banners: banner 1's two alphas; banners 2..5 use indices 2..5.
    float banner1In = 0.0f;
    float banner1Out = 0.0f;
    std::array<float, 6> bannerAlpha{};
    std::array<BannerState, 6> bannerState{};

    GameImages images;
    plat::Sound* music = nullptr;
    int32_t musicChannel = 0;

    // VineTip table.
    std::vector<float> tipX, tipY, tipHeading, tipWobblePhase;
    std::vector<int32_t> tipFree;
    // StemSegment ring.
    SegmentColumn<float> segX, segY, segAngle, segAge, segSize, leafSide, leafTilt;
    SegmentColumn<int32_t> segParent, segDetached, segHasLeaf;
    // Mote table.
    std::vector<float> moteX, moteY, motePhase, moteScale;
    // Flyer table.
    std::vector<float> flyerX, flyerY, flyerVX, flyerVY, flyerDeathTime, flyerHealth, flyerPhase;
    std::vector<int32_t> flyerAlive, flyerKind;
    // Pointer sun ring fades (entries 1..4 used).
    std::vector<float> ringAlpha;
};

}  // namespace orvane
