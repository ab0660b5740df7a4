// The count the game seeds from differs between two starts of a program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace {

// Starts the probe program, which reads the count once and prints it.
uint32_t countInANewProgram() {
    FILE* p = ::popen(SEED_PROBE, "r");
    if (p == nullptr) {
        ADD_FAILURE() << "cannot start " << SEED_PROBE;
        return 0;
    }
    unsigned value = 0;
    const int read = std::fscanf(p, "%u", &value);
    const int status = ::pclose(p);
    EXPECT_EQ(read, 1);
    EXPECT_EQ(status, 0);
    return value;
}

TEST(SeedClock, TwoProgramStartsReadCountsAsFarApartAsTheStartsThemselves) {
    // A count that began with the program would read about the same in both.
    const uint32_t first = countInANewProgram();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uint32_t second = countInANewProgram();
    const uint32_t apart = second - first;  // modulo 2^32, as a tick count wraps
    EXPECT_GE(apart, 100u) << first << " then " << second;
    EXPECT_LT(apart, 600000u) << first << " then " << second;
}

}  // namespace
