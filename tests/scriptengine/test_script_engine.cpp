// Tests of the script engine: lifecycle, scripts, files, calls with queued arguments, results and errors.
#include "scriptengine/ScriptEngine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;

// The engine that native functions under test talk to.
ScriptEngine* current = nullptr;

// Native functions hold no object with a destructor across a Get call: a raised error skips it.
int nativeGetInt(lua_State* state) {
    current->PushNumber(state, current->GetInt(state, 1));
    return 1;
}

int nativeGetNumber(lua_State* state) {
    current->PushNumber(state, current->GetNumber(state, 1));
    return 1;
}

int nativeGetString(lua_State* state) {
    current->PushString(state, current->GetString(state, 1));
    return 1;
}

int readIndex = 0;
int nativeGetAtIndex(lua_State* state) {
    current->PushNumber(state, current->GetNumber(state, readIndex));
    return 1;
}

// Sum and difference of its two arguments, a text and true: three results.
int nativeThree(lua_State* state) {
    const double a = current->GetNumber(state, 1);
    const double b = current->GetNumber(state, 2);
    current->PushNumber(state, a - b);
    current->PushString(state, "three");
    current->PushBool(state, 1);
    return 3;
}

int nativeMany(lua_State* state) {
    for (int i = 0; i < 100; ++i) current->PushNumber(state, i);
    return 100;
}

bool closedFlag = false;
int nativeOnClose(lua_State*) {
    closedFlag = true;
    return 0;
}

// Keeps the whole byte string of its argument, zero bytes included.
std::string captured;
int nativeCapture(lua_State* state) {
    size_t length = 0;
    const char* text = lua_tolstring(state, 1, &length);
    captured.assign(text, length);
    return 0;
}

// Makes the interpreter refuse blocks above 1 MB, so a script can run out of memory quickly.
void* smallBlocks(void*, void* block, size_t, size_t size) {
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return size > (1u << 20) ? nullptr : std::realloc(block, size);
}

int nativeLimitMemory(lua_State* state) {
    lua_setallocf(state, smallBlocks, nullptr);
    return 0;
}

std::string tempPath(const std::string& name) {
    return "/tmp/orvane_script_" + std::to_string(getpid()) + "_" + name;
}

std::string writeFile(const std::string& name, const std::string& content) {
    const std::string path = tempPath(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

class ScriptEngineTest : public ::testing::Test {
protected:
    void SetUp() override { current = &engine; }
    void TearDown() override { current = nullptr; }

    // Loads and runs a text, failing the test on any error.
    void define(const std::string& text) {
        ASSERT_EQ(engine.LoadScript(text), 1) << engine.ErrorText();
        ASSERT_EQ(engine.Run(), 1) << engine.ErrorText();
    }

    // Calls a global and reads its one result as a number.
    double number(const std::string& name) {
        EXPECT_EQ(engine.CallFunction(name, 1), 1) << engine.ErrorText();
        EXPECT_EQ(engine.ResultType(), 0);
        return engine.ResultNumber();
    }

    std::string text(const std::string& name) {
        EXPECT_EQ(engine.CallFunction(name, 1), 1) << engine.ErrorText();
        EXPECT_EQ(engine.ResultType(), 1);
        return engine.ResultString();
    }

    void expectRefusal(int result, const std::string& message) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(engine.ErrorText(), message);
        EXPECT_EQ(engine.ErrorCode(), 0);
    }

    ScriptEngine engine;
};

const std::string notStarted = "ScriptEngine: Engine is not started";
const std::string noScript = "ScriptEngine: No script text to execute";

TEST_F(ScriptEngineTest, NewEngineIsStartedWithDefaults) {
    EXPECT_EQ(engine.IsStarted(), 1);
    EXPECT_EQ(engine.ResultType(), -1);
    EXPECT_EQ(engine.ResultNumber(), 0.0);
    EXPECT_EQ(engine.ResultBool(), 0);
    EXPECT_EQ(engine.ResultString(), "");
    EXPECT_EQ(engine.ErrorCode(), 0);
    EXPECT_EQ(engine.ErrorText(), "");
}

TEST_F(ScriptEngineTest, OpensExactlyItsLibraries) {
    define(
        "function kinds() return type(coroutine)..type(table)..type(io)..type(os)..type(string)..type(math)"
        "..type(print) end\n"
        "function absent() return type(debug)..type(package)..type(require)..type(module) end");
    EXPECT_EQ(text("kinds"), "tabletabletabletabletabletablefunction");
    EXPECT_EQ(text("absent"), "nilnilnilnil");
}

TEST_F(ScriptEngineTest, LoadedScriptDefinesCallableGlobals) {
    define("function twice(x) return x * 2 end");
    engine.AddArgNumber(21);
    EXPECT_EQ(number("twice"), 42.0);
}

TEST_F(ScriptEngineTest, SyntaxErrorQuotesFirstLineAndLeavesNoScript) {
    EXPECT_EQ(engine.LoadScript("x = = 1\ny = 2"), 0);
    EXPECT_EQ(engine.ErrorCode(), 3);
    EXPECT_NE(engine.ErrorText().find("[string \"x = = 1...\"]:1:"), std::string::npos) << engine.ErrorText();
    expectRefusal(engine.Run(), noScript);
}

TEST_F(ScriptEngineTest, RunRefusesWithoutScriptText) {
    // Before any load, and after a load of an empty text (which compiles but sets no text).
    expectRefusal(engine.Run(), noScript);
    EXPECT_EQ(engine.LoadScript(""), 1);
    expectRefusal(engine.Run(), noScript);
}

TEST_F(ScriptEngineTest, RunRunsTheLatestLoadedText) {
    ASSERT_EQ(engine.LoadScript("which = 'first'"), 1);
    ASSERT_EQ(engine.LoadScript("which = 'second'"), 1);
    ASSERT_EQ(engine.Run(), 1);
    define("function which_() return which end");
    EXPECT_EQ(text("which_"), "second");
}

// Whatever happened to the compiled chunk, Run runs the latest text and never another value.
TEST_F(ScriptEngineTest, RunCompilesAgainWhenTheChunkIsGone) {
    define("function bad() return function() marker = 'wrong' end end\n"
           "function fail() error('boom') end\n"
           "function get() return (marker or 'none') .. ':' .. (count or 0) end");

    ASSERT_EQ(engine.LoadScript("count = (count or 0) + 1"), 1);
    ASSERT_EQ(engine.Run(), 1);
    ASSERT_EQ(engine.Run(), 1);  // consumed by the first Run
    EXPECT_EQ(text("get"), "none:2");

    ASSERT_EQ(engine.CallFunction("bad", 1), 1);  // leaves a function above the chunk
    ASSERT_EQ(engine.Run(), 1);
    EXPECT_EQ(text("get"), "none:3");

    ASSERT_EQ(engine.CallFunction("fail", 0), 0);  // the failure empties the stack
    ASSERT_EQ(engine.Run(), 1);
    EXPECT_EQ(text("get"), "none:4");

    engine.Start();  // a fresh interpreter: only the text is left
    ASSERT_EQ(engine.Run(), 1);
    define("function get() return (marker or 'none') .. ':' .. (count or 0) end");
    EXPECT_EQ(text("get"), "none:1");
}

TEST_F(ScriptEngineTest, ChunkStillOnTopAfterCallsThatLeaveNothing) {
    define("function noop() end");
    ASSERT_EQ(engine.LoadScript("runs = (runs or 0) + 1"), 1);
    ASSERT_EQ(engine.CallFunction("noop", 0), 1);
    ASSERT_EQ(engine.Run(), 1);
    define("function runs_() return runs end");
    EXPECT_EQ(number("runs_"), 1.0);
}

TEST_F(ScriptEngineTest, StoppedEngineRefusesAndKeepsItsQueueAndResults) {
    define("global_before = 1");
    engine.RegisterFunction(nativeGetInt, "registered_before");
    engine.AddArgNumber(5);
    engine.Stop();
    engine.Stop();  // a second Stop does nothing more
    EXPECT_EQ(engine.IsStarted(), 0);

    expectRefusal(engine.CallFunction("anything", 1), notStarted);
    expectRefusal(engine.RunFile("/nonexistent.lua"), notStarted);
    expectRefusal(engine.Run(), notStarted);
    expectRefusal(engine.LoadScript("x = 1"), notStarted);

    // Pushes do nothing while stopped, whatever state they are given.
    lua_State* other = luaL_newstate();
    engine.PushNumber(other, 1);
    engine.PushString(other, "x");
    engine.PushBool(other, 1);
    EXPECT_EQ(lua_gettop(other), 0);
    lua_close(other);
    engine.RegisterFunction(nativeGetInt, "registered_after");

    engine.AddArgString("still works");
    engine.ClearArgs();
    EXPECT_EQ(engine.ResultType(), -1);

    engine.Start();
    EXPECT_EQ(engine.IsStarted(), 1);
    // LoadScript while stopped emptied the text.
    expectRefusal(engine.Run(), noScript);
    define("function kinds() return type(global_before)..type(registered_before)..type(registered_after) end");
    EXPECT_EQ(text("kinds"), "nilnilnil");
}

TEST_F(ScriptEngineTest, MissingGlobalFailsAsCallOfNil) {
    EXPECT_EQ(engine.CallFunction("no_such_function", 1), 0);
    EXPECT_EQ(engine.ErrorCode(), 1);
    EXPECT_NE(engine.ErrorText().find("attempt to call a nil value"), std::string::npos) << engine.ErrorText();
    // A dotted name is one global name, not a path.
    define("t = {f = function() return 1 end}");
    EXPECT_EQ(engine.CallFunction("t.f", 1), 0);
    EXPECT_EQ(engine.ErrorCode(), 1);
}

TEST_F(ScriptEngineTest, ArgumentsArriveInOrderWithTheirTypes) {
    define("function describe(...)\n"
           "  local out = select('#', ...)\n"
           "  for i = 1, select('#', ...) do local v = select(i, ...); out = out..','..type(v)..'='..tostring(v) end\n"
           "  return out\n"
           "end");
    engine.AddArgNumber(1);
    engine.AddArgString("two");
    engine.AddArgBool(1);
    engine.AddArgBool(0);
    engine.AddArgBool(-7);
    EXPECT_EQ(text("describe"), "5,number=1,string=two,boolean=true,boolean=false,boolean=true");
    // The queue stays: a second call passes the same arguments, then those added since.
    engine.AddArgNumber(2.5);
    EXPECT_EQ(text("describe"), "6,number=1,string=two,boolean=true,boolean=false,boolean=true,number=2.5");
    engine.ClearArgs();
    EXPECT_EQ(number("describe"), 0.0);
}

TEST_F(ScriptEngineTest, ZeroBytesEndArgumentsButNotScriptText) {
    define("function len(s) return #s end");
    engine.AddArgString("ab\0cd"s);
    EXPECT_EQ(number("len"), 2.0);
    // The whole text reaches the compiler: the literal keeps its zero byte.
    define("function zlen() return #'a\0b' end"s);
    engine.ClearArgs();
    EXPECT_EQ(number("zlen"), 3.0);
    // The chunk's name, quoted in messages, ends at the zero byte.
    EXPECT_EQ(engine.LoadScript("x\0 = = 1"s), 0);
    EXPECT_EQ(engine.ErrorCode(), 3);
    EXPECT_EQ(engine.ErrorText().rfind("[string \"x\"]:1:", 0), 0u) << engine.ErrorText();
}

TEST_F(ScriptEngineTest, ManyArgumentsAllArrive) {
    define("function count(...) local s = 0 for i = 1, select('#', ...) do s = s + select(i, ...) end "
           "return select('#', ...) * 1000000 + s end");
    for (int i = 1; i <= 50; ++i) engine.AddArgNumber(i);
    EXPECT_EQ(number("count"), 50.0 * 1000000 + 1275);
    engine.ClearArgs();
    for (int i = 0; i < 7000; ++i) engine.AddArgNumber(1);
    EXPECT_EQ(number("count"), 7000.0 * 1000000 + 7000);
}

TEST_F(ScriptEngineTest, QueueBeyondTheStackLimitIsRefusedWithNothingChanged) {
    define("function f(...) return select('#', ...) end");
    for (int i = 0; i < 9000; ++i) engine.AddArgNumber(1);
    expectRefusal(engine.CallFunction("f", 1), "ScriptEngine: Not enough stack space for the call");
    EXPECT_EQ(engine.ResultType(), -1);
    engine.ClearArgs();
    EXPECT_EQ(number("f"), 0.0);
}

struct ReadBackCase {
    const char* body;
    int results;
    int kind;
    double number;
    int flag;
    const char* text;
};

// Each case runs after a ClearArgs, so unread results show the defaults.
TEST_F(ScriptEngineTest, ReadBackOfTheLastResult) {
    const ReadBackCase cases[] = {
        {"return 2.5", 1, 0, 2.5, 0, ""},
        {"return '123'", 1, 0, 123.0, 0, ""},
        {"return ' 0x10 '", 1, 0, 16.0, 0, ""},
        {"return 'abc'", 1, 1, 0.0, 0, "abc"},
        {"return 'ab\\0cd'", 1, 1, 0.0, 0, "ab"},
        {"return true", 1, 2, 0.0, 1, ""},
        {"return false", 1, 2, 0.0, 0, ""},
        {"return nil", 1, -1, 0.0, 0, ""},
        {"", 1, -1, 0.0, 0, ""},
        {"return {}", 1, -1, 0.0, 0, ""},
        {"return print", 1, -1, 0.0, 0, ""},
        {"return coroutine.create(function() end)", 1, -1, 0.0, 0, ""},
        {"return 7", 0, -1, 0.0, 0, ""},
        {"return 1, 2", 2, 0, 2.0, 0, ""},
        {"return 1, 'x', false", 3, 2, 0.0, 0, ""},
        {"return 9", 3, -1, 0.0, 0, ""},
    };
    for (const ReadBackCase& c : cases) {
        SCOPED_TRACE(c.body);
        define(std::string("function f() ") + c.body + " end");
        engine.ClearArgs();
        ASSERT_EQ(engine.CallFunction("f", c.results), 1) << engine.ErrorText();
        EXPECT_EQ(engine.ResultType(), c.kind);
        EXPECT_EQ(engine.ResultNumber(), c.number);
        EXPECT_EQ(engine.ResultBool(), c.flag);
        EXPECT_EQ(engine.ResultString(), c.text);
    }
}

TEST_F(ScriptEngineTest, ResultFieldsKeepOlderValuesUntilClearArgs) {
    define("function n() return 4 end function s() return 'text' end function b() return true end "
           "function none() end");
    EXPECT_EQ(number("n"), 4.0);
    EXPECT_EQ(text("s"), "text");
    EXPECT_EQ(engine.ResultNumber(), 4.0);
    ASSERT_EQ(engine.CallFunction("b", 1), 1);
    ASSERT_EQ(engine.CallFunction("none", 1), 1);  // nil: nothing changes
    EXPECT_EQ(engine.ResultType(), 2);
    EXPECT_EQ(engine.ResultBool(), 1);
    EXPECT_EQ(engine.ResultString(), "text");
    EXPECT_EQ(engine.ResultNumber(), 4.0);
    // A failed call leaves the results too.
    ASSERT_EQ(engine.CallFunction("missing", 1), 0);
    EXPECT_EQ(engine.ResultType(), 2);
    engine.ClearArgs();
    EXPECT_EQ(engine.ResultType(), -1);
    EXPECT_EQ(engine.ResultString(), "");
    EXPECT_EQ(engine.ResultNumber(), 0.0);
    EXPECT_EQ(engine.ResultBool(), 0);
}

TEST_F(ScriptEngineTest, ErrorsSurviveSuccessesAndClearArgs) {
    define("function ok() return 1 end function fail() error('went wrong') end");
    ASSERT_EQ(engine.CallFunction("fail", 0), 0);
    const std::string message = engine.ErrorText();
    EXPECT_NE(message.find("went wrong"), std::string::npos);
    EXPECT_EQ(engine.ErrorCode(), 1);
    ASSERT_EQ(engine.CallFunction("ok", 1), 1);
    ASSERT_EQ(engine.LoadScript("y = 1"), 1);
    ASSERT_EQ(engine.Run(), 1);
    engine.ClearArgs();
    EXPECT_EQ(engine.ErrorText(), message);
    EXPECT_EQ(engine.ErrorCode(), 1);
}

TEST_F(ScriptEngineTest, ErrorValuesBecomeText) {
    const struct {
        const char* raise;
        std::string expected;
    } cases[] = {
        {"error('plain', 0)", "plain"},
        {"error(42, 0)", "42"},
        {"error(0.5, 0)", "0.5"},
        {"error(1e100, 0)", "1e+100"},
        {"error({})", ""},
        {"error()", ""},
        {"error('ab\\0cd', 0)", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raise);
        define(std::string("function f() ") + c.raise + " end");
        ASSERT_EQ(engine.CallFunction("f", 0), 0);
        EXPECT_EQ(engine.ErrorText(), c.expected);
        EXPECT_EQ(engine.ErrorCode(), 1);
    }
}

TEST_F(ScriptEngineTest, ExhaustedMemoryGivesCode4AndTheEngineGoesOn) {
    engine.RegisterFunction(nativeLimitMemory, "limitMemory");
    define("function big() return #string.rep('x', 4 * 1024 * 1024) end function small() return 5 end");
    ASSERT_EQ(engine.CallFunction("limitMemory", 0), 1);
    EXPECT_EQ(engine.CallFunction("big", 1), 0);
    EXPECT_EQ(engine.ErrorCode(), 4);
    EXPECT_EQ(engine.ErrorText(), "not enough memory");
    EXPECT_EQ(number("small"), 5.0);
}

TEST_F(ScriptEngineTest, NegativeResultCountIsRefused) {
    define("function f() called = true end function g() return called == nil end");
    expectRefusal(engine.CallFunction("f", -1), "ScriptEngine: The number of results cannot be negative");
    ASSERT_EQ(engine.CallFunction("g", 1), 1);
    EXPECT_EQ(engine.ResultBool(), 1);
}

// Results left on the stack pile up until the interpreter's limit; the refusal pushes nothing, and a
// failure empties the stack so calls work again.
TEST_F(ScriptEngineTest, LeftoverResultsFillTheStackUntilAFailure) {
    define("function two() return 1, 2 end");
    int refusedAt = -1;
    for (int i = 0; i < 10000 && refusedAt < 0; ++i) {
        if (engine.CallFunction("two", 2) == 0) refusedAt = i;
    }
    ASSERT_GT(refusedAt, 7000);
    EXPECT_EQ(engine.ErrorCode(), 0);
    EXPECT_EQ(engine.ErrorText(), "ScriptEngine: Not enough stack space for the call");
    EXPECT_EQ(engine.CallFunction("two", 2), 0);
    EXPECT_EQ(engine.LoadScript("syntax error here"), 0);
    EXPECT_EQ(engine.CallFunction("two", 2), 1);
    EXPECT_EQ(engine.ResultNumber(), 2.0);
}

struct GetIntCase {
    double in;
    int out;
};

TEST_F(ScriptEngineTest, GetIntTruncatesAndSaturates) {
    engine.RegisterFunction(nativeGetInt, "getInt");
    const GetIntCase cases[] = {
        {2.9, 2}, {-2.9, -2}, {0.0, 0}, {2147483647.0, INT_MAX}, {2147483647.9, INT_MAX},
        {1e300, INT_MAX}, {-2147483648.0, INT_MIN}, {-2147483648.9, INT_MIN}, {-1e300, INT_MIN},
    };
    for (const GetIntCase& c : cases) {
        SCOPED_TRACE(c.in);
        engine.ClearArgs();
        engine.AddArgNumber(c.in);
        EXPECT_EQ(number("getInt"), c.out);
    }
    define("function nan() return getInt(0/0) end function inf() return getInt(-1/0) end "
           "function str() return getInt(' 7.5 ') end");
    engine.ClearArgs();
    EXPECT_EQ(number("nan"), 0.0);
    EXPECT_EQ(number("inf"), INT_MIN);
    EXPECT_EQ(number("str"), 7.0);
}

TEST_F(ScriptEngineTest, GetStringAndGetNumberConvertOrRaise) {
    engine.RegisterFunction(nativeGetString, "getString");
    engine.RegisterFunction(nativeGetNumber, "getNumber");
    define("function s1() return type(getString(3)) .. getString(3) end "
           "function s2() return type(getString(2.5)) .. getString(2.5) end "
           "function n1() return getNumber('12') end");
    EXPECT_EQ(text("s1"), "string3");
    EXPECT_EQ(text("s2"), "string2.5");
    EXPECT_EQ(number("n1"), 12.0);

    const struct {
        const char* script;
        const char* expected;
    } failures[] = {
        {"getNumber({})", "number expected, got table"},
        {"getNumber('twelve')", "number expected, got string"},
        {"getNumber()", "number expected, got no value"},
        {"getString({})", "string expected, got table"},
        {"getString(true)", "string expected, got boolean"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.script);
        ASSERT_EQ(engine.LoadScript(f.script), 1);
        EXPECT_EQ(engine.Run(), 0);
        EXPECT_EQ(engine.ErrorCode(), 1);
        EXPECT_NE(engine.ErrorText().find(f.expected), std::string::npos) << engine.ErrorText();
    }
    // The engine keeps working after a native function was left by an error.
    EXPECT_EQ(number("n1"), 12.0);
}

TEST_F(ScriptEngineTest, ReadsOutsideTheStackRaiseInsteadOfReading) {
    engine.RegisterFunction(nativeGetAtIndex, "getAt");
    define("function f() return getAt(5, 6) end");
    const struct {
        int index;
        int ok;
        double value;
    } cases[] = {{1, 1, 5.0}, {2, 1, 6.0}, {-1, 1, 6.0}, {-2, 1, 5.0}, {0, 0, 0.0}, {-3, 0, 0.0}, {-100, 0, 0.0}, {3, 0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        readIndex = c.index;
        engine.ClearArgs();
        ASSERT_EQ(engine.CallFunction("f", 1), c.ok) << engine.ErrorText();
        if (c.ok) EXPECT_EQ(engine.ResultNumber(), c.value);
        else EXPECT_EQ(engine.ErrorCode(), 1);
    }
}

TEST_F(ScriptEngineTest, RegisteredFunctionGetsArgumentsAndReturnsItsPushes) {
    engine.RegisterFunction(nativeThree, "three");
    define("function use() local a, b, c = three(10, 4) return tostring(a)..','..b..','..tostring(c) end");
    EXPECT_EQ(text("use"), "6,three,true");
    // Called directly, the last of its results is read back.
    engine.AddArgNumber(1);
    engine.AddArgNumber(2);
    ASSERT_EQ(engine.CallFunction("three", 3), 1);
    EXPECT_EQ(engine.ResultType(), 2);
    EXPECT_EQ(engine.ResultBool(), 1);
}

TEST_F(ScriptEngineTest, NativeMayPushMoreThanTheGuaranteedRoom) {
    engine.RegisterFunction(nativeMany, "many");
    define("function count() return select('#', many()) end");
    EXPECT_EQ(number("count"), 100.0);
}

TEST_F(ScriptEngineTest, RegisterFunctionRefusesANullFunction) {
    engine.RegisterFunction(nullptr, "nothing");
    EXPECT_EQ(engine.ErrorCode(), 0);
    EXPECT_EQ(engine.ErrorText(), "ScriptEngine: No function to register");
    define("function kind() return type(nothing) end");
    EXPECT_EQ(text("kind"), "nil");
}

// A metatable on the globals table can raise during the engine's own look-up and set.
TEST_F(ScriptEngineTest, GuardedGlobalsFailTheOperationNotTheProcess) {
    define("function still() return 'here' end\n"
           "setmetatable(_G, {__index = function(t, k) error('no global ' .. k, 0) end,\n"
           "                  __newindex = function(t, k) error('read only ' .. k, 0) end})");
    EXPECT_EQ(engine.CallFunction("missing", 1), 0);
    EXPECT_EQ(engine.ErrorCode(), 1);
    EXPECT_EQ(engine.ErrorText(), "no global missing");

    engine.RegisterFunction(nativeGetInt, "newGlobal");
    EXPECT_EQ(engine.ErrorCode(), 1);
    EXPECT_EQ(engine.ErrorText(), "read only newGlobal");

    EXPECT_EQ(text("still"), "here");
}

TEST_F(ScriptEngineTest, DestroyingAnEngineClosesItsInterpreter) {
    closedFlag = false;
    {
        ScriptEngine other;
        current = &other;
        other.RegisterFunction(nativeOnClose, "onClose");
        ASSERT_EQ(other.LoadScript("keep = newproxy(true) getmetatable(keep).__gc = onClose"), 1);
        ASSERT_EQ(other.Run(), 1);
        EXPECT_FALSE(closedFlag);
    }
    EXPECT_TRUE(closedFlag);
}

TEST_F(ScriptEngineTest, RunFileRunsFilesAndReportsTheirFailures) {
    const struct {
        const char* name;
        std::string content;
        int ok;
        int code;
        const char* inMessage;
    } cases[] = {
        {"good.lua", "from_file = 'yes'", 1, 0, ""},
        {"returns.lua", "return 1, 2, 3", 1, 0, ""},
        {"shebang.lua", "#!/usr/bin/lua\nfrom_file = 'shebang'", 1, 0, ""},
        {"syntax.lua", "x = = 1", 0, 3, "syntax.lua:1:"},
        {"shebang_syntax.lua", "#!/usr/bin/lua\nx = = 1", 0, 3, "shebang_syntax.lua:2:"},
        {"runtime.lua", "\n\nerror('in file')", 0, 1, "runtime.lua:3: in file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile(c.name, c.content);
        EXPECT_EQ(engine.RunFile(path), c.ok);
        if (!c.ok) {
            EXPECT_EQ(engine.ErrorCode(), c.code);
            EXPECT_NE(engine.ErrorText().find(c.inMessage), std::string::npos) << engine.ErrorText();
        }
        std::remove(path.c_str());
    }
    define("function from() return from_file end");
    EXPECT_EQ(text("from"), "shebang");
}

TEST_F(ScriptEngineTest, RunFileOfAPathThatCannotBeReadGivesCode2) {
    const std::string missing = tempPath("does_not_exist.lua");
    EXPECT_EQ(engine.RunFile(missing), 0);
    EXPECT_EQ(engine.ErrorCode(), 2);
    EXPECT_EQ(engine.ErrorText(), "cannot open " + missing + ": No such file or directory");

    EXPECT_EQ(engine.RunFile("/tmp"), 0);
    EXPECT_EQ(engine.ErrorCode(), 2);
    EXPECT_EQ(engine.ErrorText(), "cannot read /tmp: Is a directory");
}

// Lua's loader does not verify precompiled chunks, so the engine takes script text only.
TEST_F(ScriptEngineTest, PrecompiledChunksAreRefused) {
    engine.RegisterFunction(nativeCapture, "capture");
    define("capture(string.dump(function() return 1 end))");
    ASSERT_EQ(captured.substr(0, 4), "\033Lua");

    EXPECT_EQ(engine.LoadScript(captured), 0);
    EXPECT_EQ(engine.ErrorCode(), 3);
    EXPECT_EQ(engine.ErrorText(), "ScriptEngine: Precompiled chunks are not accepted");
    expectRefusal(engine.Run(), noScript);

    for (const std::string& content : {captured, "#!/usr/bin/lua\n" + captured}) {
        const std::string path = writeFile("chunk.luac", content);
        EXPECT_EQ(engine.RunFile(path), 0);
        EXPECT_EQ(engine.ErrorCode(), 3);
        EXPECT_EQ(engine.ErrorText(), "ScriptEngine: Precompiled chunks are not accepted: " + path);
        std::remove(path.c_str());
    }
}

TEST_F(ScriptEngineTest, SetErrorRecordsTheStatusAndMessageAsGiven) {
    engine.SetError(5);
    EXPECT_EQ(engine.ErrorCode(), 5);
    EXPECT_EQ(engine.ErrorText(), "");
    engine.Stop();
    engine.SetError(2);
    EXPECT_EQ(engine.ErrorCode(), 2);
}

// Natives that change the argument queue; `queueChanges` counts their calls.
int queueChanges = 0;
int nativeQueueNumbers(lua_State*) {
    ++queueChanges;
    for (int i = 0; i < 5000; ++i) current->AddArgNumber(9);
    return 0;
}

int nativeQueueText(lua_State*) {
    ++queueChanges;
    current->AddArgString(std::string(70, 'y'));
    return 0;
}

int nativeClearQueue(lua_State*) {
    ++queueChanges;
    current->ClearArgs();
    return 0;
}

// The argument of `describe` (below) for a queue of numbers 1..n, or of n 70-byte texts.
std::string listOf(int count, bool texts) {
    std::string out = "n" + std::to_string(count);
    for (int i = 1; i <= count; ++i) out += "," + (texts ? std::string(70, 'a' + i % 26) : std::to_string(i));
    return out;
}

// A call pushes the queue as it was when the call began, whatever natives run by the global look-up or
// by finalizers (run by the pushes' allocations) do to it; their changes reach the next call.
TEST_F(ScriptEngineTest, QueueChangedByNativesDuringACallReachesOnlyLaterCalls) {
    const char* const describe =
        "function describe(...) local out = {'n' .. select('#', ...)} "
        "for i = 1, select('#', ...) do out[#out + 1] = tostring((select(i, ...))) end "
        "return table.concat(out, ',') end\n";
    // From the look-up of a missing global, which then finds describe.
    const char* const fromLookup =
        "setmetatable(_G, {__index = function(t, k) change() return describe end})";
    // From 50 finalizers of garbage made during the look-up; a collector that never pauses runs them
    // while the arguments are pushed.
    const char* const fromFinalizers =
        "setmetatable(_G, {__index = function(t, k)\n"
        "  for i = 1, 50 do getmetatable(newproxy(true)).__gc = change end\n"
        "  collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000) collectgarbage('restart')\n"
        "  return describe end})";
    const struct {
        const char* name;
        lua_CFunction change;
        const char* trigger;
        bool texts;
        int queued;
        int laterCount;  // -1: more than queued
    } cases[] = {
        {"numbers added by the look-up", nativeQueueNumbers, fromLookup, false, 5, 5005},
        {"queue cleared by the look-up", nativeClearQueue, fromLookup, false, 5, 0},
        {"queue cleared by finalizers", nativeClearQueue, fromFinalizers, true, 400, 0},
        {"texts added by finalizers", nativeQueueText, fromFinalizers, true, 512, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh queue: its storage must be full for an addition to move it.
        ScriptEngine fresh;
        current = &fresh;
        fresh.RegisterFunction(c.change, "change");
        ASSERT_EQ(fresh.LoadScript(std::string(describe) + c.trigger), 1);
        ASSERT_EQ(fresh.Run(), 1) << fresh.ErrorText();
        for (int i = 1; i <= c.queued; ++i) {
            if (c.texts) fresh.AddArgString(std::string(70, 'a' + i % 26));
            else fresh.AddArgNumber(i);
        }
        queueChanges = 0;
        ASSERT_EQ(fresh.CallFunction("missing", 1), 1) << fresh.ErrorText();
        EXPECT_EQ(fresh.ResultString(), listOf(c.queued, c.texts));
        ASSERT_GT(queueChanges, 0) << "the natives did not run during the call";

        ASSERT_EQ(fresh.LoadScript("setmetatable(_G, nil) collectgarbage('setpause', 200) collectgarbage()"), 1);
        ASSERT_EQ(fresh.Run(), 1) << fresh.ErrorText();
        ASSERT_EQ(fresh.CallFunction("describe", 1), 1) << fresh.ErrorText();
        const int laterCount = std::stoi(fresh.ResultString().substr(1));
        if (c.laterCount >= 0) EXPECT_EQ(laterCount, c.laterCount);
        else EXPECT_GT(laterCount, c.queued);
    }
    current = &engine;
}

// The room a call needs is counted with the values already on the stack; when it cannot be had the
// refusal is the engine's own, and it pushes nothing.
TEST_F(ScriptEngineTest, StackLimitRefusalIsTheEnginesOwnAtEveryCount) {
    define("function count(...) return select('#', ...) end function none() end function two() return 1, 2 end");
    const struct {
        int leftovers;  // values left on the stack before the call
        int queued;
        int results;
        bool ok;
    } cases[] = {
        {0, 7998, 1, true}, {0, 7999, 1, true}, {0, 8000, 1, false},
        {1, 7998, 1, true}, {1, 7999, 1, false},
        {0, 0, 8000, true}, {0, 0, 8001, false}, {2, 0, 7998, true}, {2, 0, 7999, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.leftovers << " left, " << c.queued << " queued, " << c.results
                                        << " results");
        ASSERT_EQ(engine.LoadScript("syntax error"), 0);  // empties the stack
        engine.ClearArgs();
        if (c.leftovers > 0) {
            ASSERT_EQ(engine.CallFunction("none", c.leftovers), 1);
        }
        for (int i = 0; i < c.queued; ++i) engine.AddArgNumber(1);
        const char* function = c.queued > 0 ? "count" : "none";
        if (c.ok) {
            ASSERT_EQ(engine.CallFunction(function, c.results), 1) << engine.ErrorText();
            if (c.queued > 0) {
                EXPECT_EQ(engine.ResultNumber(), c.queued);
            }
            continue;
        }
        expectRefusal(engine.CallFunction(function, c.results), "ScriptEngine: Not enough stack space for the call");
        // Nothing was pushed: one slot less is still granted.
        engine.ClearArgs();
        for (int i = 0; i + 1 < c.queued; ++i) engine.AddArgNumber(1);
        EXPECT_EQ(engine.CallFunction(function, c.queued > 0 ? c.results : c.results - 1), 1) << engine.ErrorText();
    }
}

// Natives that throw C++ exceptions: of a standard type, of another type, after pushing many values.
int thrown = 0;
int nativeThrowRuntime(lua_State*) {
    ++thrown;
    throw std::runtime_error("native broke");
}

int nativeThrowOther(lua_State* state) {
    ++thrown;
    if (current->GetInt(state, 1) > 0) throw 7;
    return 0;
}

int nativeThrowAfterPushes(lua_State* state) {
    ++thrown;
    for (int i = 0; i < 500; ++i) current->PushNumber(state, i);
    throw std::length_error(std::string(3000, 'L'));
}

TEST_F(ScriptEngineTest, ThrowingNativeFailsTheCallWithItsMessage) {
    engine.RegisterFunction(nativeThrowRuntime, "throwRuntime");
    engine.RegisterFunction(nativeThrowOther, "throwOther");
    engine.RegisterFunction(nativeThrowAfterPushes, "throwAfterPushes");
    define("function viaScript() return throwRuntime() end function fine() return 'fine' end");
    const struct {
        const char* name;
        std::string message;
    } cases[] = {
        {"throwRuntime", "native broke"},
        {"viaScript", "native broke"},
        {"throwOther", "unknown C++ exception in a native function"},
        {"throwAfterPushes", std::string(3000, 'L')},
    };
    // Far more throws than the interpreter's nesting limit of C calls.
    for (int round = 0; round < 300; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            engine.ClearArgs();
            engine.AddArgNumber(1);
            thrown = 0;
            ASSERT_EQ(engine.CallFunction(c.name, 1), 0);
            EXPECT_EQ(thrown, 1);
            EXPECT_EQ(engine.ErrorCode(), 1);
            EXPECT_EQ(engine.ErrorText(), c.message);
        }
    }
    EXPECT_EQ(text("fine"), "fine");
    // To scripts it is an ordinary error of an ordinary function, caught by pcall; without a throw the
    // native runs as usual.
    define("function catch() local ok, message = pcall(throwRuntime) "
           "return type(throwRuntime) .. ',' .. tostring(ok) .. ',' .. message .. ',' .. select('#', throwOther(0)) end");
    EXPECT_EQ(text("catch"), "function,false,native broke,0");
    ASSERT_EQ(engine.LoadScript("x = 1"), 1);
    EXPECT_EQ(engine.Run(), 1);
}

// Stop and Start from a native, or from a finalizer while the interpreter is being closed, do nothing.
int nativeStop(lua_State*) {
    current->Stop();
    return 0;
}

int nativeStart(lua_State*) {
    current->Start();
    return 0;
}

TEST_F(ScriptEngineTest, StopAndStartFromANativeAreRefused) {
    engine.RegisterFunction(nativeStop, "stopNow");
    engine.RegisterFunction(nativeStart, "startNow");
    define("function both() stopNow() startNow() kept = 'kept' return 'done' end function get() return kept end");
    ASSERT_EQ(engine.CallFunction("missing", 0), 0);
    const std::string message = engine.ErrorText();
    EXPECT_EQ(text("both"), "done");
    EXPECT_EQ(engine.IsStarted(), 1);
    EXPECT_EQ(text("get"), "kept");
    EXPECT_EQ(engine.ErrorText(), message);
    EXPECT_EQ(engine.ErrorCode(), 1);

    // Finalizers run while Stop, Start and the destructor close the interpreter.
    const char* const arm = "for i = 1, 3 do getmetatable(newproxy(true)).__gc = stopNow "
                            "getmetatable(newproxy(true)).__gc = startNow end "
                            "keep = newproxy(true) getmetatable(keep).__gc = stopNow";
    define(arm);
    engine.Start();
    EXPECT_EQ(engine.IsStarted(), 1);
    define("function kind() return type(stopNow) end");
    EXPECT_EQ(text("kind"), "nil");
    engine.RegisterFunction(nativeStop, "stopNow");
    engine.RegisterFunction(nativeStart, "startNow");
    define(arm);
    engine.Stop();
    EXPECT_EQ(engine.IsStarted(), 0);
    {
        ScriptEngine other;
        current = &other;
        other.RegisterFunction(nativeStop, "stopNow");
        other.RegisterFunction(nativeStart, "startNow");
        ASSERT_EQ(other.LoadScript(arm), 1);
        ASSERT_EQ(other.Run(), 1);
    }
    current = &engine;
}

// Natives that push values of their own and then call into an engine while it is running them.
struct Nesting {
    ScriptEngine* self = nullptr;   // the engine running the native
    ScriptEngine* other = nullptr;  // the engine that the first native calls, or none
    int count = 0;                  // values each native pushes before its nested call
    const char* target = "";        // the global of the running engine that the nested call names
    int intoSelf = -1;              // what the nested call into the running engine gave
    int intoOther = -1;             // what the call from A's native into B gave
};
Nesting nesting;

// Pushes 1..count, makes the nested call, and returns its pushes.
int pushThenCall(ScriptEngine& into, lua_State* state, ScriptEngine& callee, const char* name) {
    for (int i = 1; i <= nesting.count; ++i) into.PushNumber(state, i);
    const int result = callee.CallFunction(name, 1);
    (&callee == nesting.self ? nesting.intoSelf : nesting.intoOther) = result;
    return nesting.count;
}

// Engine A's native: calls A itself, or B, whose native calls back into A.
int nativeNestedA(lua_State* state) {
    if (!nesting.other) return pushThenCall(*nesting.self, state, *nesting.self, nesting.target);
    return pushThenCall(*nesting.self, state, *nesting.other, "relay");
}

int nativeNestedB(lua_State* state) {
    return pushThenCall(*nesting.other, state, *nesting.self, nesting.target);
}

// A call into an engine from a native it is running is refused and leaves the native's stack alone;
// a call into another engine is carried out, and its failure empties only that engine's stack.
TEST_F(ScriptEngineTest, NestedCallsLeaveTheRunningNativesValuesIntact) {
    // sum(...) of the pushes 1..n is n(n+1)/2; the script also counts them.
    const char* const scriptA =
        "function check(...) local s = 0 for i = 1, select('#', ...) do s = s + select(i, ...) end "
        "return select('#', ...) .. ':' .. s end\n"
        "function run() return check(nested()) end\n"
        "function fine() return 1 end\n";
    const char* const scriptB =
        "function relay() local text = check(nestedB()) seen = text return text end\n"
        "function failing() nestedB() error('relay failed') end\n"
        "function check(...) local s = 0 for i = 1, select('#', ...) do s = s + select(i, ...) end "
        "return select('#', ...) .. ':' .. s end\n";
    const std::string busy = "ScriptEngine: Not allowed while the engine is running script code";
    for (bool throughB : {false, true}) {
        for (int count : {1, 40}) {
            for (const char* target : {"fine", "missing"}) {
                SCOPED_TRACE(testing::Message() << (throughB ? "A to B to A" : "A to A") << ", " << count
                                                << " values, nested call of " << target);
                ScriptEngine a;
                ScriptEngine b;
                a.RegisterFunction(nativeNestedA, "nested");
                b.RegisterFunction(nativeNestedB, "nestedB");
                ASSERT_EQ(a.LoadScript(scriptA), 1);
                ASSERT_EQ(a.Run(), 1);
                ASSERT_EQ(b.LoadScript(scriptB), 1);
                ASSERT_EQ(b.Run(), 1);
                nesting = Nesting{&a, throughB ? &b : nullptr, count, target};
                ASSERT_EQ(a.CallFunction("run", 1), 1) << a.ErrorText();
                const std::string expected = std::to_string(count) + ":" + std::to_string(count * (count + 1) / 2);
                EXPECT_EQ(a.ResultString(), expected);
                // The call back into A was refused and recorded in A.
                EXPECT_EQ(nesting.intoSelf, 0);
                EXPECT_EQ(a.ErrorCode(), 0);
                EXPECT_EQ(a.ErrorText(), busy);
                if (throughB) {
                    // B's own call ran and returned what B's native pushed.
                    EXPECT_EQ(nesting.intoOther, 1);
                    EXPECT_EQ(b.ResultString(), expected);
                    // A failing call of B from A's native empties B's stack, not A's.
                    b.ClearArgs();
                    ASSERT_EQ(a.LoadScript("function run2() return check(nested()) end"), 1);
                    ASSERT_EQ(a.Run(), 1);
                    ASSERT_EQ(b.LoadScript("function relay() return failing() end"), 1);
                    ASSERT_EQ(b.Run(), 1);
                    ASSERT_EQ(a.CallFunction("run2", 1), 1) << a.ErrorText();
                    EXPECT_EQ(a.ResultString(), expected);
                    EXPECT_EQ(nesting.intoOther, 0);
                    EXPECT_EQ(b.ErrorCode(), 1);
                    EXPECT_NE(b.ErrorText().find("relay failed"), std::string::npos) << b.ErrorText();
                }
                // Both engines go on working.
                EXPECT_EQ(a.CallFunction("fine", 1), 1);
                EXPECT_EQ(b.CallFunction("check", 1), 1);
            }
        }
    }
}

// Each operation that works on the interpreter's stack, called by a native of the engine running it.
int refusedOperation = 0;
int refusedResult = -1;
int refusedTopBefore = -1;
int refusedTopAfter = -1;

int nativeTryOperation(lua_State* state) {
    for (int i = 1; i <= 3; ++i) current->PushNumber(state, 10 * i);
    refusedTopBefore = lua_gettop(state);
    switch (refusedOperation) {
    case 0: refusedResult = current->LoadScript("marker = 'replaced'"); break;
    case 1: refusedResult = current->Run(); break;
    case 2: refusedResult = current->RunFile("/nonexistent/orvane.lua"); break;
    case 3: refusedResult = current->CallFunction("missing", 1); break;
    case 4: current->RegisterFunction(nativeTryOperation, "registered"); break;
    case 5: current->SetError(3); break;
    }
    refusedTopAfter = lua_gettop(state);
    return 3;
}

TEST_F(ScriptEngineTest, StackOperationsFromANativeAreRefusedAndChangeNothing) {
    const char* const names[] = {"LoadScript", "Run", "RunFile", "CallFunction", "RegisterFunction", "SetError"};
    for (int operation = 0; operation < 6; ++operation) {
        SCOPED_TRACE(names[operation]);
        ScriptEngine fresh;
        current = &fresh;
        fresh.RegisterFunction(nativeTryOperation, "try");
        // The text Run runs: its chunk counts its runs and hands try()'s results to a global.
        ASSERT_EQ(fresh.LoadScript("runs = (runs or 0) + 1 got = table.concat({try()}, ',')"), 1);
        refusedOperation = operation;
        refusedResult = -1;
        ASSERT_EQ(fresh.Run(), 1) << fresh.ErrorText();
        if (operation != 4 && operation != 5) {
            EXPECT_EQ(refusedResult, 0);
        }
        EXPECT_EQ(fresh.ErrorCode(), 0);
        EXPECT_EQ(fresh.ErrorText(), "ScriptEngine: Not allowed while the engine is running script code");
        EXPECT_EQ(refusedTopAfter, refusedTopBefore);
        ASSERT_EQ(fresh.LoadScript("function get() return got .. '/' .. runs .. '/' .. type(registered) .. "
                                   "'/' .. tostring(marker) end"),
                  1);
        ASSERT_EQ(fresh.Run(), 1);
        EXPECT_EQ(std::string(fresh.CallFunction("get", 1) ? fresh.ResultString() : fresh.ErrorText()),
                  "10,20,30/1/nil/nil");
    }
    current = &engine;
}

// While the interpreter closes, finalizers may call the same operations: they are refused too.
TEST_F(ScriptEngineTest, StackOperationsFromAFinalizerOnCloseAreRefused) {
    for (int operation = 0; operation < 6; ++operation) {
        SCOPED_TRACE(operation);
        ScriptEngine fresh;
        current = &fresh;
        fresh.RegisterFunction(nativeTryOperation, "try");
        ASSERT_EQ(fresh.LoadScript("keep = newproxy(true) getmetatable(keep).__gc = try"), 1);
        ASSERT_EQ(fresh.Run(), 1);
        refusedOperation = operation;
        refusedTopBefore = refusedTopAfter = -1;
        fresh.Stop();
        EXPECT_EQ(fresh.IsStarted(), 0);
        EXPECT_EQ(fresh.ErrorCode(), 0);
        EXPECT_EQ(fresh.ErrorText(), "ScriptEngine: Not allowed while the engine is running script code");
        EXPECT_EQ(refusedTopAfter, refusedTopBefore);
    }
    current = &engine;
}

}  // namespace
