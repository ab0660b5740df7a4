// Console output: one flushed line, ended "\r\n".
#include "platform/interface/console.h"

#include <cstdio>

namespace plat {

void printLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fwrite("\r\n", 1, 2, stdout);
    std::fflush(stdout);
}

}  // namespace plat
