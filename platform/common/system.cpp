// Program folder and the one-line runtime error that ends the process on a fault.
#include "platform/system.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unistd.h>

namespace plat {
namespace {

void writeErr(const char* text) {
    size_t n = std::strlen(text);
    while (n > 0) {
        ssize_t w = ::write(STDERR_FILENO, text, n);
        if (w <= 0) return;
        text += w;
        n -= static_cast<size_t>(w);
    }
}

extern "C" void onFatalSignal(int sig) {
    const char* what = "fatal signal";
    switch (sig) {
        case SIGILL: what = "runtime error: illegal instruction"; break;
        case SIGSEGV: what = "runtime error: segmentation fault"; break;
        case SIGABRT: what = "runtime error: abort"; break;
        case SIGTERM: what = "runtime error: terminated"; break;
        case SIGFPE: what = "runtime error: floating-point exception"; break;
        case SIGBUS: what = "runtime error: bus error"; break;
        default: break;
    }
    writeErr(what);
    _exit(255);
}

void onTerminate() {
    std::string message = "runtime error: unknown exception";
    if (std::exception_ptr p = std::current_exception()) {
        try {
            std::rethrow_exception(p);
        } catch (const std::exception& e) {
            message = std::string("runtime error: ") + e.what();
        } catch (...) {
        }
    }
    writeErr(message.c_str());
    _exit(255);
}

}  // namespace

std::string programFolder() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    for (char& c : path)
        if (c == '\\') c = '/';
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void installFaultHandlers() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onFatalSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGILL, SIGSEGV, SIGABRT, SIGTERM, SIGFPE, SIGBUS}) sigaction(sig, &sa, nullptr);
    std::set_terminate(onTerminate);
}

void fatalError(const std::string& message) {
    std::fflush(stdout);
    writeErr(message.c_str());
    _exit(255);
}

}  // namespace plat
