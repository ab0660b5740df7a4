// PNG decoding into RGBA with libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // a picture without alpha comes out opaque
};

// Throws std::runtime_error naming the source when the data is not a whole, valid PNG.
DecodedImage decodePng(const uint8_t* data, size_t size, const std::string& name);
DecodedImage decodePngFile(const std::string& path);

}  // namespace plat
