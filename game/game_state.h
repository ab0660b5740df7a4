// The one record of the game's state: counters and tables as parallel 32-bit arrays.
#pragma once
#include <array>
#include <cstddef>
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

// A column made anew with `slots` slots, every one 0.
template <class T>
void createZeroed(std::vector<T>& column, size_t slots) {
    column.assign(slots, T{});
}
// A segment column takes fresh zeroed pages instead: writing a million zeros would touch
// every page of memory that the game never uses.
template <class T>
void createZeroed(SegmentColumn<T>& column, size_t slots) {
    SegmentColumn<T> fresh;
    fresh.resize(slots);
    column.swap(fresh);
}

// The tables are structures of arrays: one 32-bit column per field, indexed by slot. Each
// table's forEachColumn(f) calls f(column, place) for every column, where place is the
// column's place in the one order in which the start-up creates the columns of all four
// tables (see createTables); the same walk writes and reads the benchmarks' state files.
// The places interleave because the start-up's creation order does, not table by table: the
// tips' free flags come among the segment columns and their wobble phase after them.
// A new column is a member and a line in its table's forEachColumn, at the next place,
// which kTableColumns then counts.
constexpr int32_t kTableColumns = 28;  // places 0..27

// Create the column of `table` that stands at `place` in the creation order, if it has one.
template <class Table>
void createColumnAt(Table& table, int32_t place, size_t slots) {
    table.forEachColumn([&](auto& column, int32_t at) {
        if (at == place) createZeroed(column, slots);
    });
}

// The VineTip table: slots 0 to tipLimit.
struct VineTip {
    std::vector<float> x, y;
    std::vector<float> heading;      // degrees; a tip moves against it, and it is never wrapped
    std::vector<int32_t> free;       // 1: the slot is free; 0: the tip is active
    std::vector<float> wobblePhase;  // phase of the steering sway, fixed while the tip lives

    template <class F>
    void forEachColumn(F&& f) {
        f(x, 0); f(y, 1); f(heading, 2); f(free, 9); f(wobblePhase, 14);
    }
    void createAt(int32_t place) { createColumnAt(*this, place, kTipSlots); }
};

// The StemSegment ring: slots 0 to segmentLimit of kSegmentSlots.
struct StemSegment {
    SegmentColumn<float> x, y;
    SegmentColumn<float> angle;     // degrees, from the tip back to the segment
    SegmentColumn<float> age;       // grows while the segment is in the active box
    SegmentColumn<float> size;      // thickness in pixels
    SegmentColumn<int32_t> parent;  // the VineTip slot that laid it
    SegmentColumn<int32_t> detached, hasLeaf;
    SegmentColumn<float> leafSide;  // +1 or -1
    SegmentColumn<float> leafTilt;  // degrees

    template <class F>
    void forEachColumn(F&& f) {
        f(x, 3); f(y, 4); f(angle, 5); f(age, 6); f(size, 7); f(parent, 8);
        f(detached, 10); f(hasLeaf, 11); f(leafSide, 12); f(leafTilt, 13);
    }
    void createAt(int32_t place) { createColumnAt(*this, place, kSegmentSlots); }
};

// The Mote table: slots 0 to moteLimit.
struct Mote {
    std::vector<float> x, y;
    std::vector<float> phase;  // twinkle phase in degrees, never wrapped
    std::vector<float> scale;  // size, and share of the scene's drift

    template <class F>
    void forEachColumn(F&& f) {
        f(x, 15); f(y, 16); f(phase, 17); f(scale, 18);
    }
    void createAt(int32_t place, int32_t moteLimit) {
        createColumnAt(*this, place, static_cast<size_t>(moteLimit) + 1);
    }
};

// How a flyer looks, and by stage how it meets the stem. A living flyer takes stage - 1;
// any value past tail is drawn as a tail flyer.
enum class FlyerKind : int32_t { wing, wisp, pendant, ring, tail };

// The Flyer table: slots 0 to lastFlyer of kFlyerSlots.
struct Flyer {
    std::vector<float> x, y, vx, vy;
    std::vector<float> deathTime;  // frames since death; every slot in use counts
    std::vector<int32_t> alive;
    std::vector<float> health;
    std::vector<float> phase;     // flap phase
    std::vector<int32_t> kind;    // a FlyerKind

    template <class F>
    void forEachColumn(F&& f) {
        f(x, 19); f(y, 20); f(vx, 21); f(vy, 22); f(deathTime, 23);
        f(alive, 24); f(health, 25); f(phase, 26); f(kind, 27);
    }
    void createAt(int32_t place) { createColumnAt(*this, place, kFlyerSlots); }
};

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

    VineTip tips;
    StemSegment segments;
    Mote motes;
    Flyer flyers;
    // Pointer sun ring fades (entries 1..4 used); created last of all.
    std::vector<float> ringAlpha;
};

}  // namespace orvane
