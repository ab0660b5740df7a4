// Prints the real platform's seed count once, for the test that starts it twice.
#include <cstdio>

#include "platform/interface/clock.h"

int main() {
    std::printf("%u\n", static_cast<unsigned>(plat::systemMilliseconds()));
    return 0;
}
