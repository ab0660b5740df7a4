// A game state written to a file by one benchmark process and read by another (late-game frames).
#pragma once
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game_state.h"

namespace orvane::bench {

// Every counter and table of the game, in one order for writing and reading. Pictures,
// music and the music's schedule stay those of the reading process.
template <class Scalar, class Table>
void visitState(GameState& g, Scalar&& scalar, Table&& table) {
    scalar(&g.W, sizeof g.W);
    scalar(&g.H, sizeof g.H);
    scalar(&g.animClock, sizeof g.animClock);
    scalar(&g.scrollSpeed, sizeof g.scrollSpeed);
    scalar(&g.titleY, sizeof g.titleY);
    scalar(&g.pointerX, sizeof g.pointerX);
    scalar(&g.pointerY, sizeof g.pointerY);
    scalar(&g.stage, sizeof g.stage);
    scalar(&g.stageKills, sizeof g.stageKills);
    scalar(&g.stageKillsSeen, sizeof g.stageKillsSeen);
    scalar(&g.lastFlyer, sizeof g.lastFlyer);
    scalar(&g.tipAllowance, sizeof g.tipAllowance);
    scalar(&g.tipFloor, sizeof g.tipFloor);
    scalar(&g.extraTips, sizeof g.extraTips);
    scalar(&g.tipLimit, sizeof g.tipLimit);
    scalar(&g.tipSpeed, sizeof g.tipSpeed);
    scalar(&g.segmentCursor, sizeof g.segmentCursor);
    scalar(&g.segmentLimit, sizeof g.segmentLimit);
    scalar(&g.moteLimit, sizeof g.moteLimit);
    scalar(&g.banner1In, sizeof g.banner1In);
    scalar(&g.banner1Out, sizeof g.banner1Out);
    scalar(g.bannerAlpha.data(), sizeof g.bannerAlpha);
    scalar(g.bannerState.data(), sizeof g.bannerState);
    const auto whole = [&](auto& column, int32_t) { table(column, column.size()); };
    g.tips.forEachColumn(whole);
    // Segment slots above the limit are never used: only the used ones are written.
    const size_t segs = static_cast<size_t>(g.segmentLimit) + 1;
    g.segments.forEachColumn([&](auto& column, int32_t) { table(column, segs); });
    g.motes.forEachColumn(whole);
    g.flyers.forEachColumn(whole);
    table(g.ringAlpha, g.ringAlpha.size());
}

inline void saveState(GameState& g, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("cannot write " + path);
    bool ok = true;
    visitState(
        g, [&](const void* p, size_t n) { ok = ok && std::fwrite(p, 1, n, f) == n; },
        [&](auto& v, size_t count) {
            const uint64_t n = count;
            ok = ok && std::fwrite(&n, sizeof n, 1, f) == 1 &&
                 std::fwrite(v.data(), sizeof v[0], count, f) == count;
        });
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw std::runtime_error("cannot write " + path);
}

// Into a started game of the same display size; its tables are already at full size.
inline void loadState(GameState& g, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) throw std::runtime_error("cannot read " + path);
    const int32_t W = g.W, H = g.H;
    bool ok = true;
    visitState(
        g, [&](void* p, size_t n) { ok = ok && std::fread(p, 1, n, f) == n; },
        [&](auto& v, size_t) {
            // The count comes from the file: the limits were read from it a moment ago.
            uint64_t n = 0;
            ok = ok && std::fread(&n, sizeof n, 1, f) == 1 && n <= v.size() &&
                 std::fread(v.data(), sizeof v[0], n, f) == n;
        });
    std::fclose(f);
    if (!ok) throw std::runtime_error(path + " is not a whole game state");
    if (g.W != W || g.H != H) throw std::runtime_error(path + " holds a game of another display size");
}

}  // namespace orvane::bench
