// Console output.
#pragma once
#include <string>

namespace plat {

// Writes the text and "\r\n" to standard output and flushes.
void printLine(const std::string& text);

}  // namespace plat
