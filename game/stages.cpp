// Stage progression and banners: the first flyer's entry, kills seen, stage advance, banner fades.
#include "game/stages.h"

#include "game/real32.h"
#include "platform/interface/draw.h"

namespace orvane {

namespace {
constexpr int32_t kStageLength = 5;  // kills per stage
constexpr int32_t kLastStage = 5;
constexpr int32_t kMaxAllowance = 10;
constexpr int32_t kBannerInset = 100;   // the banners' point, in from the top right corner
constexpr double kTitleExit = 100.0;    // the title has left once this far below the bottom edge
constexpr float kEntryY = -100.0f;      // where a flyer enters, above the top edge

void drawBanner(const GameState& g, int32_t n, float alpha) {
    plat::setAlpha(alpha);
    plat::drawImage(g.images.banner[static_cast<size_t>(n - 1)], static_cast<float>(g.W - kBannerInset),
                    static_cast<float>(kBannerInset));
    plat::setAlpha(1.0f);
}
}  // namespace

void titleExitAndBanner1(GameState& g) {
    // While banner 1 rises, the first flyer is held at the top, alive.
    if (static_cast<double>(g.titleY) > static_cast<double>(g.H) + kTitleExit && g.banner1In <= 1.0f) {
        addTo(g.banner1In, kFadeStep);
        g.flyers.y[0] = kEntryY;
        g.flyers.alive[0] = 1;
    }
    const float alpha = g.banner1In <= 1.0f ? g.banner1In : g.banner1Out;
    if (g.banner1Out > 0.0f && g.banner1In >= 1.0f) addTo(g.banner1Out, -kFadeStep);
    drawBanner(g, 1, alpha);
}

void seeKills(GameState& g) {
    if (g.stageKills > g.stageKillsSeen) {
        // The table ends at its last slot: past it a kill lets no one in, but still counts for the vine.
        if (g.lastFlyer < kLastFlyerSlot) {
            g.lastFlyer += 1;
            g.flyers.alive[static_cast<size_t>(g.lastFlyer)] = 1;
            g.flyers.y[static_cast<size_t>(g.lastFlyer)] = kEntryY;
        }
        if (g.tipAllowance < kMaxAllowance) {
            g.tipAllowance += 1;
            if (g.tipAllowance > 2) g.tipFloor += 1;
        }
    }
    g.stageKillsSeen = g.stageKills;
}

void advanceStage(GameState& g) {
    if (g.stageKills == kStageLength && g.stage < kLastStage) {
        g.stage += 1;
        g.stageKillsSeen = 0;
        g.stageKills = 0;
    }
}

void updateBanners(GameState& g) {
    for (int32_t n = 2; n <= kLastStage; ++n) {
        float& alpha = g.bannerAlpha[static_cast<size_t>(n)];
        BannerState& state = g.bannerState[static_cast<size_t>(n)];
        if (g.stage == n && state == BannerState::rising) addTo(alpha, kFadeStep);
        if (alpha >= 1.0f && state == BannerState::rising) {
            alpha = kBannerHold;
            state = BannerState::falling;
        }
        if (state == BannerState::falling) addTo(alpha, -kFadeStep);
        if (alpha <= 0.0f && state == BannerState::falling) {
            alpha = 0.0f;
            state = BannerState::done;
        }
    }
    for (int32_t n = 2; n <= kLastStage; ++n) drawBanner(g, n, g.bannerAlpha[static_cast<size_t>(n)]);
}

}  // namespace orvane
