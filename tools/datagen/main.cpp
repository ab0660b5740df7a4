// orvane_datagen OUT_DIR: writes the game's 24 pictures and its music track into OUT_DIR.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>

#include "datagen.h"
#include "game/data_files.h"

int main(int argc, char** argv) {
    // Exactly one argument is accepted; anything else prints usage and exits with status 2, apart
    // from status 1 for failures.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argc > 0 ? argv[0] : "orvane_datagen");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        // The directory must exist before writePictures runs; an existing one is not an error.
        std::filesystem::create_directories(dir);
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        // The music takes longest; the pictures are made meanwhile.
        std::exception_ptr musicError;
        double musicSeconds = 0;
        // The music renders on this thread while the pictures run on the main one; dir and the
        // captured results outlive it until join.
        std::thread music([&] {
            try {
                const auto m0 = Clock::now();
                datagen::writeMusic(dir + "/" + orvane::data::music);
                musicSeconds = std::chrono::duration<double>(Clock::now() - m0).count();
            } catch (...) {
                musicError = std::current_exception();
            }
        });
        const auto p0 = Clock::now();
        try {
            datagen::writePictures(dir);
        } catch (...) {
            // Joining before rethrowing matters, because destroying a joinable std::thread calls
            // std::terminate.
            music.join();
            throw;
        }
        const double pictureSeconds = std::chrono::duration<double>(Clock::now() - p0).count();
        music.join();
        // Music errors surface only when the pictures succeeded.
        if (musicError) std::rethrow_exception(musicError);
        std::printf("orvane_datagen: pictures %.2f s, music %.2f s, total %.2f s\n", pictureSeconds, musicSeconds,
                    std::chrono::duration<double>(Clock::now() - t0).count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvane_datagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
