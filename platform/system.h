// Process start-up: program folder and turning fatal faults into a runtime error.
#pragma once
#include <string>

namespace plat {

// The executable's folder, forward slashes, no trailing slash.
std::string programFolder();
// Makes fatal signals and unhandled exceptions end the process with one line
// on standard error (no line end) and exit status 255.
void installFaultHandlers();
// Writes the one-line runtime error and ends the process with status 255.
[[noreturn]] void fatalError(const std::string& message);

}  // namespace plat
