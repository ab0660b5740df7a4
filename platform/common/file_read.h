// Reading a whole data file into memory, with the system's reason on failure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Throws std::runtime_error "cannot open|read <what> <path>: <reason>".
std::vector<uint8_t> readWholeFile(const std::string& path, const std::string& what);

}  // namespace plat
