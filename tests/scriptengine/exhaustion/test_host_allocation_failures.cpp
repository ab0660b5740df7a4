// The script engine's own copies (messages, results, script text, queued arguments) when the C++ heap
// cannot grow: big copies that fail, and a fixed scenario run once for every allocation, which fails.
//
// This binary replaces operator new, so that allocations made while a step runs can be made to fail.
// The interpreter allocates through realloc and is not affected. Each run of the sweep is a forked
// child, so that an exception leaving the engine (std::terminate) or a crash shows as that child's end.
#include "scriptengine/ScriptEngine.h"
#include "tests/scriptengine/exhaustion/sweep.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

struct HostHeap {
    bool armed = false;
    size_t largest = SIZE_MAX;  // bigger blocks fail while armed
    long count = 0;             // allocations while armed
    long failAt = 0;            // the one of them that fails (0: none)
    int operation = -1;         // the scenario step under way
    int failedIn = -1;          // the step in which an allocation failed
};
HostHeap heap;

void* allocate(size_t size) {
    if (heap.armed) {
        if (size > heap.largest || ++heap.count == heap.failAt) {
            heap.failedIn = heap.operation;
            throw std::bad_alloc();
        }
    }
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) {
    return allocate(size);
}

void* operator new[](size_t size) {
    return allocate(size);
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept {
    std::free(block);
}

namespace {

ScriptEngine* engine = nullptr;

// Runs `step` with the heap armed.
template <typename Step>
auto armed(Step step) {
    heap.armed = true;
    auto result = step();
    heap.armed = false;
    return result;
}

// Natives. None allocates on the C++ heap itself, and none holds an object with a destructor across a
// call that can raise.
int nativeLength(lua_State* state) {
    size_t length = 0;
    {
        const std::string text = engine->GetString(state, 1);
        length = text.size();
    }
    engine->PushNumber(state, static_cast<double>(length));
    return 1;
}

// Change the queue while a call is running (the running call keeps its own): one clears it first,
// the other adds to it first.
int nativeRequeue(lua_State* state) {
    const double number = engine->GetNumber(state, 1);
    engine->ClearArgs();
    engine->AddArgNumber(number);
    engine->AddArgNumber(number + 1);
    return 0;
}

int nativeGrow(lua_State* state) {
    engine->AddArgNumber(engine->GetNumber(state, 1));
    return 0;
}

// An exception whose message lives outside the heap.
std::string bigMessage;
struct Broken : std::exception {
    const char* what() const noexcept override { return bigMessage.c_str(); }
};

int nativeThrow(lua_State*) {
    throw Broken();
}

const char* const script =
    "function long(n) return string.rep('r', n) end\n"
    "function seven() return 'rrrrrrr' end\n"
    "function raise(n) error(string.rep('e', n), 0) end\n"
    "function measure(n) return length(string.rep('m', n)) end\n"
    "function caught(n) local ok, message = pcall(length, string.rep('c', n)) return tostring(ok) .. ',' .. message end\n"
    "function count(...) local n = 0 for i = 1, select('#', ...) do n = n + #tostring((select(i, ...))) end return n end\n"
    "function requeue(...) requeueNative(select('#', ...)) return count(...) end\n"
    "function grow(...) growNative(select('#', ...)) return count(...) end\n"
    "function throws() return throwNative() end\n";

std::string tempPath(const std::string& name) {
    return "/tmp/orvane_host_" + std::to_string(getpid()) + "_" + name;
}

class HostAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        heap = HostHeap{};
        engine = &scripted;
        scripted.RegisterFunction(nativeLength, "length");
        scripted.RegisterFunction(nativeRequeue, "requeueNative");
        scripted.RegisterFunction(nativeThrow, "throwNative");
        ASSERT_EQ(scripted.LoadScript(script), 1);
        ASSERT_EQ(scripted.Run(), 1);
    }
    void TearDown() override {
        heap = HostHeap{};
        engine = nullptr;
    }

    // With memory back, the engine calls, reads back and compiles again.
    void expectItKeepsWorking() {
        heap.armed = false;
        scripted.ClearArgs();
        scripted.AddArgNumber(5);
        ASSERT_EQ(scripted.CallFunction("long", 1), 1) << scripted.ErrorText();
        EXPECT_EQ(scripted.ResultString(), "rrrrr");
        ASSERT_EQ(scripted.LoadScript("again = 1"), 1);
        EXPECT_EQ(scripted.Run(), 1);
    }

    ScriptEngine scripted;
};

constexpr size_t big = size_t{4} << 20;

// A big copy of the engine's own fails the operation with code 4; nothing is thrown, and the engine
// goes on once the heap can grow again.
TEST_F(HostAllocationTest, BigCopiesThatCannotBeMadeGiveCode4) {
    bigMessage.assign(big, 'x');
    const std::string bigText = "-- " + std::string(big, 'l') + "\nloaded = 1";
    const struct {
        const char* name;
        std::function<int()> run;
    } cases[] = {
        {"the message of an error", [] { return engine->CallFunction("raise", 1); }},
        {"a string result", [] { return engine->CallFunction("long", 1); }},
        {"the script text", [&] { return engine->LoadScript(bigText); }},
        {"an argument read by a native", [] { return engine->CallFunction("measure", 1); }},
        {"the message of a native's exception", [] { return engine->CallFunction("throws", 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted.ClearArgs();
        scripted.AddArgNumber(big);
        ASSERT_EQ(scripted.CallFunction("seven", 1), 1);  // a result that must survive the failure
        heap.largest = size_t{1} << 20;
        const int result = armed([&] { return c.run(); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(scripted.ErrorCode(), 4);
        EXPECT_EQ(scripted.ErrorText(), "not enough memory");
        EXPECT_EQ(scripted.ResultType(), 1);
        EXPECT_EQ(scripted.ResultString(), "rrrrrrr");
        expectItKeepsWorking();
    }
    // Nothing was loaded: Run has no text.
    ASSERT_EQ(scripted.LoadScript(""), 1);
    EXPECT_EQ(scripted.Run(), 0);
}

// To scripts, a native's failed copy is the interpreter's own memory error, which pcall catches.
TEST_F(HostAllocationTest, ScriptsCatchANativesFailedCopy) {
    scripted.AddArgNumber(big);
    heap.largest = size_t{1} << 20;
    EXPECT_EQ(armed([&] { return scripted.CallFunction("caught", 1); }), 1) << scripted.ErrorText();
    EXPECT_EQ(scripted.ResultString(), "false,not enough memory");
}

// An argument that cannot be queued is reported, and no call goes out with the rest until the queue is
// cleared.
TEST_F(HostAllocationTest, ArgumentThatCannotBeQueuedFailsCallsUntilCleared) {
    const std::string bigArgument(big, 'a');
    scripted.AddArgString("first");
    heap.largest = size_t{1} << 20;
    armed([&] {
        scripted.AddArgString(bigArgument);
        return 0;
    });
    EXPECT_EQ(scripted.ErrorCode(), 4);
    EXPECT_EQ(scripted.ErrorText(), "not enough memory");
    scripted.AddArgNumber(2);
    EXPECT_EQ(scripted.CallFunction("count", 1), 0);
    EXPECT_EQ(scripted.ErrorCode(), 4);
    scripted.ClearArgs();
    scripted.AddArgString("first");
    ASSERT_EQ(scripted.CallFunction("count", 1), 1);
    EXPECT_EQ(scripted.ResultNumber(), 5);
}

// The accessors that return a copy give an empty text when it cannot be made.
TEST_F(HostAllocationTest, AccessorsGiveEmptyTextsWhenTheCopyFails) {
    scripted.AddArgNumber(big);
    ASSERT_EQ(scripted.CallFunction("raise", 1), 0);
    scripted.ClearArgs();
    scripted.AddArgNumber(big);
    ASSERT_EQ(scripted.CallFunction("long", 1), 1);
    heap.largest = size_t{1} << 20;
    EXPECT_EQ(armed([&] { return scripted.ErrorText(); }), "");
    EXPECT_EQ(armed([&] { return scripted.ResultString(); }), "");
    EXPECT_EQ(scripted.ErrorText().size(), big);
    EXPECT_EQ(scripted.ResultString().size(), big);
}

// The sweep: a fixed scenario of operations that copy messages, results, script texts and arguments.
enum class Kind { reports, queues };
using Step = sweep::Step<Kind>;
using sweep::Outcome;
using sweep::describe;

// Every text the steps hand to the engine, made before the heap is armed: only the engine's own copies
// are counted.
struct Texts {
    std::string script = ::script;
    std::string letters[6];
    std::string quoted = std::string(30, 'q');
    std::string badText = "x = = 1 -- " + std::string(40, 'b');
    std::string againText = "function again(x) return x .. '!' end";
    std::string argument = std::string(50, 'g');
    std::string names[9] = {"count", "long", "raise", "missing", "measure", "requeue", "throws", "again", "grow"};
    std::string precompiled = tempPath("precompiled.lua");
    std::string missingFile = precompiled + ".missing";
    Texts() {
        for (int i = 0; i < 6; ++i) letters[i].assign(40, static_cast<char>('a' + i));
    }
};
const Texts& texts() {
    static const Texts made;
    return made;
}

std::vector<Step> scenario() {
    const Texts& t = texts();
    auto call = [](const std::string& name, std::function<void()> queue) {
        return [&name, queue] {
            engine->ClearArgs();
            queue();
            return engine->CallFunction(name, 1);
        };
    };
    return {
        {"load", Kind::reports, [&] { return engine->LoadScript(t.script); }},
        {"run", Kind::reports, [] { return engine->Run(); }},
        {"queue texts", Kind::queues, [&] {
             engine->ClearArgs();
             for (const std::string& letter : t.letters) engine->AddArgString(letter);
             engine->AddArgBool(1);
             return -1;
         }},
        {"call with the queue", Kind::reports, [&] { return engine->CallFunction(t.names[0], 1); }},
        {"string result", Kind::reports, call(t.names[1], [] { engine->AddArgNumber(100); })},
        {"long error message", Kind::reports, call(t.names[2], [] { engine->AddArgNumber(100); })},
        {"missing global", Kind::reports, call(t.names[3], [] {})},
        {"native reads a text", Kind::reports, call(t.names[4], [] { engine->AddArgNumber(70); })},
        {"native changes the queue", Kind::reports, call(t.names[5], [&] {
             for (int i = 0; i < 4; ++i) engine->AddArgString(t.quoted);
         })},
        {"native adds to the queue", Kind::reports, call(t.names[8], [&] {
             for (int i = 0; i < 3; ++i) engine->AddArgString(t.quoted);
         })},
        {"native throws", Kind::reports, call(t.names[6], [] {})},
        {"load bad text", Kind::reports, [&] { return engine->LoadScript(t.badText); }},
        {"run without text", Kind::reports, [] { return engine->Run(); }},
        {"run precompiled file", Kind::reports, [&] { return engine->RunFile(t.precompiled); }},
        {"run missing file", Kind::reports, [&] { return engine->RunFile(t.missingFile); }},
        {"load again", Kind::reports, [&] { return engine->LoadScript(t.againText); }},
        {"run again", Kind::reports, [] { return engine->Run(); }},
        {"call again", Kind::reports, call(t.names[7], [&] { engine->AddArgString(t.argument); })},
    };
}

// Runs the scenario on a new engine with allocation `failAt` of the steps failing (0: none).
std::vector<Outcome> runScenario(long failAt) {
    heap = HostHeap{};
    heap.failAt = failAt;
    engine = new ScriptEngine;
    engine->RegisterFunction(nativeLength, "length");
    engine->RegisterFunction(nativeRequeue, "requeueNative");
    engine->RegisterFunction(nativeGrow, "growNative");
    engine->RegisterFunction(nativeThrow, "throwNative");
    std::vector<Outcome> outcomes;
    const std::vector<Step> steps = scenario();
    for (size_t i = 0; i < steps.size(); ++i) {
        heap.operation = static_cast<int>(i);
        const int result = armed([&] { return steps[i].run(); });
        outcomes.push_back(sweep::outcomeOf(*engine, result));
    }
    heap.operation = -1;
    return outcomes;
}

// Checks one failing run against the run without failure; empty when all holds.
std::string checkFailingRun(const std::vector<Step>& steps, const std::vector<Outcome>& expected,
                            const std::vector<Outcome>& got) {
    for (size_t i = 0; i < got.size(); ++i) {
        const Outcome& o = got[i];
        const std::string where = std::string(steps[i].name) + ": ";
        if (o.code < 0 || o.code > 5) return where + "status out of range, " + describe(o);
        if (static_cast<int>(i) < heap.failedIn) {
            if (!(o == expected[i])) return where + describe(o) + " instead of " + describe(expected[i]);
            continue;
        }
        if (static_cast<int>(i) > heap.failedIn) continue;  // later steps may follow from the failure
        const bool outOfMemory = o.code == 4 && (o.text == "not enough memory" || o.text.empty());
        if (steps[i].kind == Kind::reports ? !(o.result == 1 || (o.result == 0 && outOfMemory)) : !outOfMemory)
            return where + describe(o);
    }
    return "";
}

// With memory back the engine works, and destroyed it leaves nothing behind; empty when all holds.
std::string checkItKeepsWorking() {
    heap.armed = false;
    if (!engine->LoadScript(script) || !engine->Run()) return "the engine does not run scripts again";
    engine->ClearArgs();
    engine->AddArgNumber(3);
    if (engine->CallFunction("long", 1) != 1 || engine->ResultString() != "rrr")
        return "the engine does not call functions again: " + engine->ErrorText();
    if (!engine->LoadScript("probe = 1") || !engine->Run()) return "the engine does not run scripts again";
    delete engine;
    engine = nullptr;
    return "";
}

TEST(HostAllocationSweep, EveryFailedCopyGivesCode4AndTheEngineGoesOn) {
    bigMessage.assign(120, 'x');
    std::ofstream(texts().precompiled, std::ios::binary) << "\033Lua fake";
    const std::vector<Step> steps = scenario();
    const std::vector<Outcome> expected = runScenario(0);
    const long total = heap.count;
    ASSERT_EQ(checkItKeepsWorking(), "");
    ASSERT_GT(total, 20);
    std::printf("%ld allocations in the scenario\n", total);
    ASSERT_EQ(expected[5].code, 1);  // the long message of an error
    ASSERT_EQ(expected[5].text, std::string(100, 'e'));
    // The running calls kept their queues of four and three texts.
    ASSERT_EQ(expected[8].number, 4 * 30);
    ASSERT_EQ(expected[9].number, 3 * 30);

    sweep::expectEveryRunClean(
        1, 1, total,
        [&](long n) {
            const std::vector<Outcome> got = runScenario(n);
            const std::string problem =
                heap.failedIn < 0 ? "no allocation failed" : checkFailingRun(steps, expected, got);
            return problem.empty() ? checkItKeepsWorking() : problem;
        },
        [] { return heap.failedIn; });
    std::remove(texts().precompiled.c_str());
}

}  // namespace
