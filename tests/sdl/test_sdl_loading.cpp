// Background loads: every load finishes before the display opens, and the error reported is the first in load order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/sdl/sdl_internal.h"

namespace {

// The message of what finishLoading throws, or "" when it throws nothing.
std::string errorOfFinish(void (*finish)()) {
    try {
        finish();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(SdlLoading, EveryLoadHasRunWhenFinishReturns) {
    std::atomic<int> done{0};
    for (int i = 0; i < 40; ++i) plat::sdl::loadInBackground([&done] { done.fetch_add(1); });
    plat::sdl::finishLoading();
    EXPECT_EQ(done.load(), 40);
}

TEST(SdlLoading, TheFirstFailureInLoadOrderIsReportedWhateverFailsFirst) {
    // The first load is held back while a later one fails at once.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    plat::sdl::loadInBackground([gate] {
        gate.wait();
        throw std::runtime_error("first");
    });
    plat::sdl::loadInBackground([] {});
    plat::sdl::loadInBackground([] { throw std::runtime_error("third"); });
    plat::sdl::loadInBackground([] { throw std::runtime_error("fourth"); });

    // Only loads that are over and come before any still running may end the game early:
    // the later failures are over within moments, and must still wait for the first.
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(errorOfFinish(plat::sdl::finishLoadsDone), "");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    release.set_value();
    EXPECT_EQ(errorOfFinish(plat::sdl::finishLoading), "first");
    // Each failure is reported once; the next call goes on with the loads after it.
    EXPECT_EQ(errorOfFinish(plat::sdl::finishLoading), "third");
    EXPECT_EQ(errorOfFinish(plat::sdl::finishLoading), "fourth");
    EXPECT_EQ(errorOfFinish(plat::sdl::finishLoading), "");
}

TEST(SdlLoading, AFailureAlreadyOverIsTakenWithoutWaitingForTheRest) {
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<bool> heldTooLong{false};
    plat::sdl::loadInBackground([] { throw std::runtime_error("bad file"); });
    plat::sdl::loadInBackground([gate, &heldTooLong] {
        heldTooLong = gate.wait_for(std::chrono::seconds(10)) == std::future_status::timeout;
    });
    // Asked again and again, as nothing says when the failing load is over; the second load
    // is held until the answer has come, so a call that waited for it would be caught.
    std::string error;
    for (int i = 0; i < 5000 && error.empty(); ++i) {
        error = errorOfFinish(plat::sdl::finishLoadsDone);
        if (error.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(error, "bad file");
    release.set_value();
    plat::sdl::finishLoading();
    EXPECT_FALSE(heldTooLong);
}

}  // namespace
