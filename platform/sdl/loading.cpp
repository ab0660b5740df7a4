// Pictures and sounds decoded on a few worker threads while the main thread brings up the display.
#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_internal.h"

namespace plat::sdl {
namespace {

struct Loads {
    std::mutex lock;
    std::deque<std::packaged_task<void()>> queue;  // under the lock
    int32_t workers = 0;                           // running, under the lock
    std::vector<std::future<void>> pending;        // main thread only, in load order
};

// Never freed: a worker still running when the process ends must not find it gone.
Loads& loads() {
    static auto* l = new Loads;
    return *l;
}

// A few workers do for two dozen pictures: a thread each cost more to start than most decodes.
int32_t maxWorkers() {
    const int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

// Runs queued loads until none is left, then ends.
void work() {
    Loads& l = loads();
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::lock_guard<std::mutex> hold(l.lock);
            if (l.queue.empty()) {
                --l.workers;
                return;
            }
            task = std::move(l.queue.front());
            l.queue.pop_front();
        }
        task();  // an error is kept in the task's future
    }
}

// Takes the oldest load's outcome; throws its error.
void finishOldest() {
    Loads& l = loads();
    std::future<void> oldest = std::move(l.pending.front());
    l.pending.erase(l.pending.begin());
    oldest.get();
}

}  // namespace

void loadInBackground(std::function<void()> load) {
    Loads& l = loads();
    std::packaged_task<void()> task(std::move(load));
    l.pending.push_back(task.get_future());
    bool start = false;
    {
        std::lock_guard<std::mutex> hold(l.lock);
        l.queue.push_back(std::move(task));
        start = l.workers < maxWorkers();
        if (start) ++l.workers;
    }
    if (start) std::thread(work).detach();
}

void finishLoading() {
    // In load order, so the error reported is that of the first file that failed.
    while (!loads().pending.empty()) finishOldest();
}

void finishLoadsDone() {
    Loads& l = loads();
    while (!l.pending.empty() && l.pending.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        finishOldest();
}

}  // namespace plat::sdl
