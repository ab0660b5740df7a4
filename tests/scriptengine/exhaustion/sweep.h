// What the allocation-failure sweeps share: a step's outcome, and one forked child per failing run.
#pragma once

#include "scriptengine/ScriptEngine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace sweep {

// One operation of a scenario; `Kind` says what a failure inside it may leave.
template <typename Kind>
struct Step {
    const char* name;
    Kind kind;
    std::function<int()> run;  // the operation's result, or -1 for one without
};

// What an engine shows after a step.
struct Outcome {
    int result;
    int started;
    int code;
    std::string text;
    int resultType;
    double number;
    std::string resultText;

    bool operator==(const Outcome&) const = default;
};

inline Outcome outcomeOf(ScriptEngine& engine, int result) {
    return {result, engine.IsStarted(), engine.ErrorCode(), engine.ErrorText(), engine.ResultType(),
            engine.ResultNumber(), engine.ResultString()};
}

inline std::string describe(const Outcome& o) {
    return "result " + std::to_string(o.result) + ", started " + std::to_string(o.started) + ", code " +
           std::to_string(o.code) + " \"" + o.text.substr(0, 80) + "\"";
}

// Bytes of the heap in use, to see that a run leaves nothing behind. Only the sanitizer's count is
// exact: glibc's own figures count freed blocks that it keeps for reuse.
inline size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return 0;
#endif
}

// Exit status of a child whose interpreter panicked.
constexpr int panicked = 3;

// Runs `check(n)` in a forked child for n = first, first + step, ... up to last, stopping after five
// failures. `check` gives what failed, or nothing; the child also fails when the heap in use changed,
// when an exception leaves `check`, or when it crashes. `failedStep` names the step that failed for
// the message.
inline void expectEveryRunClean(long first, long step, long last, const std::function<std::string(long)>& check,
                                const std::function<int()>& failedStep) {
    int failures = 0;
    for (long n = first; n <= last && failures < 5; n += step) {
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The message is kept outside the heap so that the balance covers everything else.
            char problem[1024] = "";
            const size_t before = heapInUse();
            try {
                const std::string found = check(n);
                std::snprintf(problem, sizeof problem, "%s", found.c_str());
            } catch (const std::exception& exception) {
                std::snprintf(problem, sizeof problem, "%s left step %d", exception.what(), failedStep());
            }
            if (!problem[0] && heapInUse() != before)
                std::snprintf(problem, sizeof problem, "the heap in use changed by %zd bytes (failed in step %d)",
                              static_cast<ssize_t>(heapInUse() - before), failedStep());
            if (problem[0]) std::fprintf(stderr, "allocation %ld: %s\n", n, problem);
            _exit(problem[0] ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!clean) ++failures;
        EXPECT_TRUE(clean) << "allocation " << n << " of " << last << ": "
                           << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                               : WEXITSTATUS(status) == panicked ? std::string("Lua panicked")
                                                                  : "exit " + std::to_string(WEXITSTATUS(status)));
    }
}

}  // namespace sweep
