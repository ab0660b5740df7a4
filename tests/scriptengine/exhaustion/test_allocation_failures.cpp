// Memory exhaustion in the script engine: a fixed scenario run once for every allocation, which fails.
//
// This binary supplies its own luaL_newstate (what lua_open calls), so every interpreter the engine
// opens here takes the counting allocator below; the engine itself is unchanged. Each run is a forked
// child, so that a panic (Lua ends the process) or a crash shows as that child's end.
#include "scriptengine/ScriptEngine.h"
#include "tests/scriptengine/exhaustion/sweep.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Growing allocations are counted across every interpreter; the one numbered `failAt` fails.
struct Allocations {
    long grown = 0;
    long failAt = 0;      // 0: none fails
    int operation = -1;   // the scenario step under way
    int failedIn = -1;    // the step during which the failure happened
    long liveBytes = 0;
};
Allocations allocations;

void* countingAlloc(void*, void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        std::free(block);
        allocations.liveBytes -= static_cast<long>(oldSize);
        return nullptr;
    }
    if (newSize > oldSize && ++allocations.grown == allocations.failAt) {
        allocations.failedIn = allocations.operation;
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown) allocations.liveBytes += static_cast<long>(newSize) - static_cast<long>(oldSize);
    return grown;
}

int panic(lua_State* state) {
    std::fprintf(stderr, "Lua panic: %s\n", lua_tostring(state, -1));
    _exit(sweep::panicked);
}

}  // namespace

extern "C" lua_State* luaL_newstate(void) {
    lua_State* state = lua_newstate(countingAlloc, nullptr);
    if (state) lua_atpanic(state, panic);
    return state;
}

namespace {

ScriptEngine* engine = nullptr;

// Natives of the scenario; none holds an object with a destructor across a call that can raise.
int queueMore(lua_State*) {
    engine->AddArgNumber(1);
    engine->AddArgString(std::string(40, 'q'));
    return 0;
}

int clearQueue(lua_State*) {
    engine->ClearArgs();
    return 0;
}

int throwText(lua_State*) {
    throw std::runtime_error(std::string(60, 't'));
}

int stopAndStart(lua_State*) {
    engine->Stop();
    engine->Start();
    return 0;
}

int twice(lua_State* state) {
    engine->PushNumber(state, 2 * engine->GetNumber(state, 1));
    return 1;
}

const char* const script =
    "function count(...) local n = 0 for i = 1, select('#', ...) do n = n + #tostring((select(i, ...))) end "
    "return n end\n"
    "function build(k) local t = {} for i = 1, k do t[i] = 'item' .. i end return table.concat(t, ',') end\n"
    "function natives() queueMore() clearQueue() stopAndStart() return twice(21) end\n"
    "function throws() return twice(throwText()) end\n"
    "setmetatable(_G, {__index = function(t, k) queueMore()\n"
    "  for i = 1, 5 do getmetatable(newproxy(true)).__gc = clearQueue end return count end})\n";

enum class Kind { opens, closes, registers, reports };
using Step = sweep::Step<Kind>;
using sweep::Outcome;
using sweep::describe;

// Named by the test process, so that its forked children find the same file.
const std::string& filePath() {
    static const std::string path = "/tmp/orvane_alloc_" + std::to_string(getpid()) + ".lua";
    return path;
}

int registerAll() {
    engine->RegisterFunction(queueMore, "queueMore");
    engine->RegisterFunction(clearQueue, "clearQueue");
    engine->RegisterFunction(throwText, "throwText");
    engine->RegisterFunction(stopAndStart, "stopAndStart");
    engine->RegisterFunction(twice, "twice");
    return -1;
}

std::vector<Step> scenario() {
    auto call = [](const char* name, int results, std::function<void()> queue) {
        return [=] {
            engine->ClearArgs();
            queue();
            return engine->CallFunction(name, results);
        };
    };
    return {
        {"construct", Kind::opens, [] { engine = new ScriptEngine; return -1; }},
        {"register", Kind::registers, registerAll},
        {"load", Kind::reports, [] { return engine->LoadScript(script); }},
        {"run", Kind::reports, [] { return engine->Run(); }},
        {"call with 300 texts", Kind::reports, call("count", 1, [] {
             for (int i = 0; i < 300; ++i) engine->AddArgString(std::string(70, 'a' + i % 26));
         })},
        {"call building a table", Kind::reports, call("build", 1, [] { engine->AddArgNumber(50); })},
        {"call through the globals' metatable", Kind::reports, call("missing", 2, [] {
             for (int i = 0; i < 30; ++i) engine->AddArgString(std::string(30, 'm'));
         })},
        {"call of natives", Kind::reports, call("natives", 1, [] {})},
        {"call of a throwing native", Kind::reports, call("throws", 1, [] {})},
        {"run file", Kind::reports, [] { return engine->RunFile(filePath()); }},
        {"run missing file", Kind::reports, [] { return engine->RunFile(filePath() + ".missing"); }},
        {"load bad text", Kind::reports, [] { return engine->LoadScript("x = = 1"); }},
        {"stop", Kind::closes, [] { engine->Stop(); return -1; }},
        {"start", Kind::opens, [] { engine->Start(); return -1; }},
        {"register again", Kind::registers, [] { engine->RegisterFunction(twice, "twice"); return -1; }},
        {"load again", Kind::reports, [] { return engine->LoadScript("function again(x) return twice(x) + 1 end"); }},
        {"run again", Kind::reports, [] { return engine->Run(); }},
        {"call again", Kind::reports, call("again", 1, [] { engine->AddArgNumber(20); })},
    };
}

// Runs the scenario with the allocation numbered `failAt` failing (0: none); returns every step's outcome.
std::vector<Outcome> runScenario(long failAt) {
    allocations = Allocations{};
    allocations.failAt = failAt;
    std::vector<Outcome> outcomes;
    const std::vector<Step> steps = scenario();
    for (size_t i = 0; i < steps.size(); ++i) {
        allocations.operation = static_cast<int>(i);
        const int result = steps[i].run();
        outcomes.push_back(sweep::outcomeOf(*engine, result));
    }
    allocations.operation = -1;
    return outcomes;
}

// With memory back, the engine (started again if a failure left it stopped) works; destroyed, it leaves
// nothing of the interpreter behind. Empty when all holds, else what failed.
std::string checkItKeepsWorking() {
    allocations.failAt = 0;
    if (!engine->IsStarted()) engine->Start();
    if (!engine->IsStarted()) return "the engine does not start again";
    engine->RegisterFunction(twice, "twice");
    if (!engine->LoadScript("function probe(x) return twice(x) + 1 end") || !engine->Run())
        return "the engine does not run scripts again: " + engine->ErrorText();
    engine->ClearArgs();
    engine->AddArgNumber(1);
    if (engine->CallFunction("probe", 1) != 1 || engine->ResultNumber() != 3.0)
        return "the engine does not call functions again: " + engine->ErrorText();
    delete engine;
    engine = nullptr;
    if (allocations.liveBytes != 0) return std::to_string(allocations.liveBytes) + " bytes of the interpreter left";
    return "";
}

// Checks one failing run against the run without failure; empty when all holds.
std::string checkFailingRun(const std::vector<Step>& steps, const std::vector<Outcome>& expected,
                            const std::vector<Outcome>& got) {
    const int failed = allocations.failedIn;
    for (size_t i = 0; i < got.size(); ++i) {
        const Outcome& o = got[i];
        const std::string where = std::string(steps[i].name) + ": ";
        if (o.code < 0 || o.code > 5) return where + "status out of range, " + describe(o);
        if (failed < 0 || static_cast<int>(i) < failed) {
            if (!(o == expected[i])) return where + describe(o) + " instead of " + describe(expected[i]);
            continue;
        }
        if (static_cast<int>(i) > failed) continue;  // later steps may follow from the failure
        const bool outOfMemory = o.code == 4 && o.text == "not enough memory";
        switch (steps[i].kind) {
        case Kind::opens:  // stopped, or started when the failure came while closing the old interpreter
        case Kind::closes:
            if (o.code != expected[i].code || o.text != expected[i].text) return where + "recorded " + describe(o);
            if (steps[i].kind == Kind::closes && o.started) return where + "still started";
            break;
        case Kind::registers:
            if (!outOfMemory) return where + describe(o);
            break;
        case Kind::reports:
            if (o.result != 0 || !outOfMemory) return where + describe(o);
            break;
        }
    }
    return "";
}

// One failing run, in the child: empty when all holds, else what failed.
std::string checkRun(long n, long total, const std::vector<Step>& steps, const std::vector<Outcome>& expected) {
    const std::vector<Outcome> got = runScenario(n);
    if (allocations.failedIn < 0 && n <= total) return "no allocation failed";
    const std::string problem = checkFailingRun(steps, expected, got);
    return problem.empty() ? checkItKeepsWorking() : problem;
}

class AllocationFailures : public ::testing::TestWithParam<int> {};

constexpr int slices = 4;

TEST_P(AllocationFailures, EveryFailureGivesCode4AndTheEngineGoesOn) {
    std::ofstream(filePath()) << "local t = {} for i = 1, 20 do t[i] = string.rep('f', i) end\n"
                                 "return unpack(t)\n";
    const std::vector<Step> steps = scenario();
    const std::vector<Outcome> expected = runScenario(0);
    const long total = allocations.grown;
    ASSERT_EQ(checkItKeepsWorking(), "");
    ASSERT_GT(total, 1000);
    ASSERT_EQ(expected[8].code, 1);  // the throwing native's call fails with its message
    ASSERT_EQ(expected[8].text, std::string(60, 't'));

    sweep::expectEveryRunClean(1 + GetParam(), slices, total,
                               [&](long n) { return checkRun(n, total, steps, expected); },
                               [] { return allocations.failedIn; });
    std::remove(filePath().c_str());
}

INSTANTIATE_TEST_SUITE_P(Slices, AllocationFailures, ::testing::Range(0, slices));

}  // namespace
