// Reading a whole data file into memory, with the system's reason on failure.
#include "platform/common/file_read.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace plat {

std::vector<uint8_t> readWholeFile(const std::string& path, const std::string& what) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        throw std::runtime_error("cannot open " + what + " " + path + ": " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    // Room for the whole file at once: growing chunk by chunk copied it, and touched fresh
    // pages for it, several times over. One byte more lets the end be seen without growing.
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size) + 1);
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) throw std::runtime_error("cannot read " + what + " " + path + ": " + std::strerror(err));
    return bytes;
}

}  // namespace plat
