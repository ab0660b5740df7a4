// Start-up cost of the pictures: decoding the generated data set's 24 PNG files from memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/data_files.h"
#include "platform/common/png_decode.h"
#include "platform/interface/system.h"

namespace {

struct EncodedFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Read once, so the benchmark measures decoding and not the disk.
const std::vector<EncodedFile>& dataSetPictures() {
    static const std::vector<EncodedFile> files = [] {
        std::vector<EncodedFile> out;
        for (const char* f : orvane::data::pictures) {
            const std::string path = plat::programFolder() + "/data/" + f;
            std::ifstream in(path, std::ios::binary);
            // A file that cannot be opened yields no bytes rather than an error, so an empty
            // vector marks it missing; the name kept is the full path.
            out.push_back({path, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
        }
        return out;
    }();
    return files;
}

void BM_DecodeAllPictures(benchmark::State& state) {
    const auto& files = dataSetPictures();
    for (const EncodedFile& f : files) {
        // Checked once before timing, so a missing file skips the whole run instead of timing a
        // failed decode.
        if (f.bytes.empty()) {
            state.SkipWithError(("missing " + f.name + " (build the orvane_data target)").c_str());
            return;
        }
    }
    int64_t pixels = 0;
    for (auto _ : state) {
        for (const EncodedFile& f : files) {
            const plat::DecodedImage im = plat::decodePng(f.bytes.data(), f.bytes.size(), f.name);
            // Widening width before multiplying keeps the product in 64 bits; the sum runs over
            // all iterations.
            pixels += int64_t{im.width} * im.height;
            benchmark::DoNotOptimize(im.rgba.data());
        }
    }
    // kIsRate divides the accumulated pixel total by the run's elapsed time, giving pixels decoded
    // per second.
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAllPictures)->Unit(benchmark::kMillisecond);

}  // namespace
