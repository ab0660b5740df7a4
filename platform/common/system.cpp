// Program folder and the one-line runtime error that ends the process on a fault.
#include "platform/interface/system.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

namespace plat {
namespace {

// Static initialisation runs on the thread that runs main.
const std::thread::id mainThread = std::this_thread::get_id();

std::atomic<void (*)()> runtimeErrorHook{nullptr};

// An error met on another thread, waiting for the main thread to end the process.
std::atomic<bool> errorPending{false};
std::mutex pendingMutex;
std::string pendingMessage;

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
    fatalError(message);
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

void setRuntimeErrorHook(void (*hook)()) { runtimeErrorHook.store(hook); }

void fatalError(const std::string& message) {
    if (std::this_thread::get_id() != mainThread) {
        // The display belongs to the main thread, which may be drawing this moment.
        {
            std::lock_guard<std::mutex> lock(pendingMutex);
            if (!errorPending.load()) pendingMessage = message;
            errorPending.store(true);
        }
        for (;;) ::pause();
    }
    std::fflush(stdout);
    // Taken once: an error met while the hook runs ends the process without it.
    if (void (*hook)() = runtimeErrorHook.exchange(nullptr)) hook();
    writeErr(message.c_str());
    _exit(255);
}

void raisePendingError() {
    if (!errorPending.load()) return;
    std::string message;
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        message = pendingMessage;
    }
    fatalError(message);
}

}  // namespace plat
