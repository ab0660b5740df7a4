// Process start-up: program folder and turning fatal faults into a runtime error.
#pragma once
#include <string>

namespace plat {

// The executable's folder, forward slashes, no trailing slash.
std::string programFolder();
// Makes fatal signals and unhandled exceptions end the process with one line
// on standard error (no line end) and exit status 255.
void installFaultHandlers();
// Run at a runtime error on the main thread, before the line is written: the display
// layer closes the display here as a normal exit does. Never run from a signal handler.
void setRuntimeErrorHook(void (*hook)());
// Writes the one-line runtime error and ends the process with status 255. On the main
// thread the runtime-error hook runs first. Any other thread hands the error to the main
// thread, which ends the process at its next raisePendingError(); the caller waits there.
[[noreturn]] void fatalError(const std::string& message);
// Main thread, once a frame: ends the process if another thread met a runtime error.
void raisePendingError();

}  // namespace plat
