// A runtime error runs the display's shutdown hook on the main thread, then writes its one line and ends with 255.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/interface/system.h"

namespace {

const std::thread::id testMain = std::this_thread::get_id();

void say(const char* text) {
    if (::write(STDERR_FILENO, text, std::strlen(text)) < 0) return;
}

// Stands in for closing the display: says which thread it ran on.
void shutdownHook() { say(std::this_thread::get_id() == testMain ? "closed on main;" : "closed elsewhere;"); }

// Closing the display can fail too; the second error must not run the hook again.
void failingHook() {
    say("closing;");
    plat::fatalError("the display would not close");
}

class RuntimeError : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RuntimeError, OnTheMainThreadTheHookRunsBeforeTheOneLine) {
    EXPECT_EXIT(
        {
            plat::setRuntimeErrorHook(shutdownHook);
            plat::fatalError("damaged music");
        },
        ::testing::ExitedWithCode(255), "^closed on main;damaged music$");
    // With no display layer brought up, there is nothing to close.
    EXPECT_EXIT(plat::fatalError("no data"), ::testing::ExitedWithCode(255), "^no data$");
}

TEST_F(RuntimeError, AnotherThreadsErrorEndsTheProcessFromTheMainThread) {
    EXPECT_EXIT(
        {
            plat::setRuntimeErrorHook(shutdownHook);
            std::thread([] { plat::fatalError("damage found late"); }).detach();
            // The frame loop: nothing ends until the main thread looks.
            for (;;) {
                plat::raisePendingError();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        },
        ::testing::ExitedWithCode(255), "^closed on main;damage found late$");
}

TEST_F(RuntimeError, AnErrorWhileTheHookRunsEndsWithoutRunningItAgain) {
    EXPECT_EXIT(
        {
            plat::setRuntimeErrorHook(failingHook);
            plat::fatalError("first");
        },
        ::testing::ExitedWithCode(255), "^closing;the display would not close$");
}

}  // namespace
