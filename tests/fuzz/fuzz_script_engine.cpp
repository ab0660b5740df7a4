// Fuzz target for the script engine: random script text, files, argument queues and calls on one engine.
//
// The input is a list of lines, one operation each (the first byte names it, the rest is its operand):
//   L text   LoadScript (a "\n" in the text becomes a line end)   R       Run
//   N num    AddArgNumber                                          S text  AddArgString
//   B int    AddArgBool                                            C       ClearArgs
//   F n name CallFunction(name, n)                                 X text  RunFile of a file holding text
//   M count  AddArgNumber count times                              P       Stop
//   T        Start                                                 G name  RegisterFunction
//   E code   SetError                                              Y       RunFile of a missing path
// Scripts also reach natives that queue arguments, clear the queue, call Stop and Start, call
// CallFunction or LoadScript of the engine running them, or throw; they may run from a metatable on the
// globals or from finalizers, in the middle of an operation.
// Fuzzed Lua can loop or allocate without end, so the harness (never the engine) bounds every run: a
// count hook spends an instruction budget per input and a memory budget, an allocator refuses huge
// blocks, and the globals that reach the system, the pattern matcher, string.rep or the loaders of
// precompiled chunks are removed.
#include "scriptengine/ScriptEngine.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t largestBlock = size_t{1} << 20;
constexpr size_t softMemoryLimit = size_t{32} << 20;
constexpr size_t hardMemoryLimit = size_t{256} << 20;
constexpr int hookEvery = 50;
constexpr long instructionBudget = 2000000;
constexpr size_t queueLimit = 20000;

struct Budget {
    size_t bytes = 0;
    long instructions = 0;
};
Budget budget;
ScriptEngine* engine = nullptr;

void check(bool holds) {
    if (!holds) __builtin_trap();
}
size_t queued = 0;  // arguments queued since the last clear, by operations and natives

void* limitedAlloc(void*, void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        std::free(block);
        budget.bytes -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && (newSize > largestBlock || budget.bytes - oldSize + newSize > hardMemoryLimit))
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown) budget.bytes = budget.bytes - oldSize + newSize;
    return grown;
}

void countHook(lua_State* state, lua_Debug*) {
    budget.instructions += hookEvery;
    if (budget.instructions > instructionBudget) {
        // Fire at every instruction from now on, so no pcall in the script can keep it running.
        lua_sethook(state, countHook, LUA_MASKCOUNT, 1);
        luaL_error(state, "fuzz: instruction budget spent");
    }
    if (budget.bytes > softMemoryLimit) {
        lua_gc(state, LUA_GCCOLLECT, 0);
        if (budget.bytes > softMemoryLimit) luaL_error(state, "fuzz: memory budget spent");
    }
}

const char* const sandbox =
    "os.execute, os.exit, os.remove, os.rename, os.tmpname, os.getenv, os.setlocale = nil "
    "io, print, dofile, loadfile, load, loadstring, collectgarbage = nil "
    "string.rep, string.find, string.match, string.gmatch, string.gsub, string.dump = nil "
    "__limits = nil";

// Called through the engine once the interpreter is open; runs the sandbox without touching the
// engine's script text.
int installLimits(lua_State* state) {
    budget.bytes = static_cast<size_t>(lua_gc(state, LUA_GCCOUNT, 0)) * 1024 +
                   static_cast<size_t>(lua_gc(state, LUA_GCCOUNTB, 0));
    lua_setallocf(state, limitedAlloc, nullptr);
    lua_sethook(state, countHook, LUA_MASKCOUNT, hookEvery);
    if (luaL_loadstring(state, sandbox) == 0) lua_call(state, 0, 0);
    return 0;
}

// Starts (or restarts) the engine with the harness's limits and sandbox.
void startBounded(bool restart) {
    if (restart) engine->Start();
    if (!engine->IsStarted()) return;
    engine->RegisterFunction(installLimits, "__limits");
    // The queued arguments go along; a queue too long for the stack is dropped first.
    if (engine->CallFunction("__limits", 0)) return;
    engine->ClearArgs();
    if (!engine->CallFunction("__limits", 0)) __builtin_trap();
}

// Native functions that the fuzzed scripts may call; no object with a destructor across a Get.
int nativeNumber(lua_State* state) {
    engine->PushNumber(state, engine->GetNumber(state, 1));
    return 1;
}

int nativeInt(lua_State* state) {
    engine->PushNumber(state, engine->GetInt(state, 1));
    return 1;
}

int nativeString(lua_State* state) {
    engine->PushString(state, engine->GetString(state, 1));
    engine->PushBool(state, 1);
    return 2;
}

int nativeMany(lua_State* state) {
    const int count = engine->GetInt(state, 1) % 10000;
    for (int i = 0; i < count; ++i) engine->PushNumber(state, i);
    return count > 0 ? count : 0;
}

int nativeAt(lua_State* state) {
    const int index = engine->GetInt(state, 1);
    engine->PushNumber(state, engine->GetNumber(state, index));
    return 1;
}

// Natives that work on the engine itself while it runs them.
int nativeQueueNumber(lua_State* state) {
    const double number = engine->GetNumber(state, 1);
    if (queued >= queueLimit) return 0;
    engine->AddArgNumber(number);
    ++queued;
    return 0;
}

int nativeQueueString(lua_State* state) {
    if (queued >= queueLimit) return 0;
    engine->AddArgString(engine->GetString(state, 1));
    ++queued;
    return 0;
}

int nativeQueueBool(lua_State* state) {
    const int flag = engine->GetInt(state, 1);
    if (queued >= queueLimit) return 0;
    engine->AddArgBool(flag);
    ++queued;
    return 0;
}

int nativeClear(lua_State*) {
    engine->ClearArgs();
    queued = 0;
    return 0;
}

// Refused while the engine is inside the interpreter: nothing may change.
int nativeStop(lua_State*) {
    const int started = engine->IsStarted();
    engine->Stop();
    check(engine->IsStarted() == started);
    return 0;
}

int nativeStart(lua_State*) {
    const int started = engine->IsStarted();
    engine->Start();
    check(engine->IsStarted() == started);
    return 0;
}

// Refused while the engine is inside the interpreter, with the native's own values left as they were.
void checkNestedRefusal(lua_State* state, int top, int result) {
    check(result == 0);
    check(engine->ErrorCode() == 0);
    check(engine->ErrorText() == "ScriptEngine: Not allowed while the engine is running script code");
    check(lua_gettop(state) == top);
}

int nativeNestedCall(lua_State* state) {
    engine->PushNumber(state, 1);
    engine->PushNumber(state, 2);
    const int top = lua_gettop(state);
    checkNestedRefusal(state, top, engine->CallFunction(lua_isstring(state, 1) ? lua_tostring(state, 1) : "f", 1));
    return 2;
}

int nativeNestedLoad(lua_State* state) {
    engine->PushNumber(state, 3);
    const int top = lua_gettop(state);
    checkNestedRefusal(state, top, engine->LoadScript(lua_isstring(state, 1) ? lua_tostring(state, 1) : "x = 1"));
    return 1;
}

int nativeThrow(lua_State* state) {
    if (lua_type(state, 1) == LUA_TNUMBER) throw 3;
    // Read the argument before the throw: a throw expression allocates its exception first, and a
    // Lua error raised while the message is read would jump past it and leak it.
    const std::string message = engine->GetString(state, 1);
    throw std::runtime_error(message);
}

const lua_CFunction natives[] = {nativeNumber,      nativeInt,       nativeString, nativeMany, nativeAt,
                                 nativeQueueNumber, nativeQueueString, nativeQueueBool, nativeClear, nativeStop,
                                 nativeStart,       nativeThrow,     nativeNestedCall, nativeNestedLoad};
const char* const nativeNames[] = {"num",  "int",   "str",   "many",  "at",   "qnum", "qstr",
                                   "qbool", "qclear", "stop", "start", "throw", "ncall", "nload"};
constexpr int nativeCount = sizeof natives / sizeof natives[0];

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string filePath() {
    return "/tmp/orvane_script_fuzz_" + std::to_string(getpid()) + ".lua";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptEngine bounded;
    engine = &bounded;
    budget.instructions = 0;
    startBounded(false);
    for (int i = 0; i < nativeCount; ++i) bounded.RegisterFunction(natives[i], nativeNames[i]);
    queued = 0;

    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        const std::string operand = line.substr(1);
        const long value = std::strtol(operand.c_str(), nullptr, 10);
        switch (line[0]) {
        case 'L': bounded.LoadScript(unescape(operand)); break;
        case 'R': bounded.Run(); break;
        case 'N': bounded.AddArgNumber(std::strtod(operand.c_str(), nullptr)); ++queued; break;
        case 'S': bounded.AddArgString(operand); ++queued; break;
        case 'B': bounded.AddArgBool(static_cast<int>(value)); ++queued; break;
        case 'C': bounded.ClearArgs(); queued = 0; break;
        case 'F': {
            const size_t space = operand.find(' ');
            const std::string name = space == std::string::npos ? "f" : operand.substr(space + 1);
            bounded.CallFunction(name, static_cast<int>(value % 10000));
            break;
        }
        case 'X': {
            const std::string path = filePath();
            if (FILE* file = std::fopen(path.c_str(), "wb")) {
                const std::string content = unescape(operand);
                std::fwrite(content.data(), 1, content.size(), file);
                std::fclose(file);
            }
            bounded.RunFile(path);
            std::remove(path.c_str());
            break;
        }
        case 'Y': bounded.RunFile("/nonexistent/orvane.lua"); break;
        case 'M':
            for (long n = value % 9000; n > 0; --n, ++queued) bounded.AddArgNumber(static_cast<double>(n));
            break;
        case 'P': bounded.Stop(); break;
        case 'T': startBounded(true); break;
        case 'G': {
            const size_t which = operand.empty() ? 0 : static_cast<unsigned char>(operand[0]) % nativeCount;
            bounded.RegisterFunction(natives[which], operand);
            break;
        }
        case 'E': bounded.SetError(static_cast<int>(value % 6 < 0 ? -(value % 6) : value % 6)); break;
        default: break;
        }
        if (queued > queueLimit) {
            bounded.ClearArgs();
            queued = 0;
        }
        check(bounded.ErrorCode() >= 0 && bounded.ErrorCode() <= 5);
        check(bounded.ResultType() >= -1 && bounded.ResultType() <= 2);
        check(bounded.IsStarted() == 0 || bounded.IsStarted() == 1);
    }
    // Finalizers may call the natives while the interpreter closes.
    bounded.Stop();
    engine = nullptr;
    return 0;
}
