// The script engine: one embedded Lua interpreter, script text and files, and calls into global Lua functions.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <list>
#include <string>
#include <vector>

// One queued argument of a script call. Only the field of its kind is set.
struct ScriptArg {
    int kind = 0;          // 0 number, 1 string, 2 boolean
    double number = 0.0;   // kind 0
    std::string text;      // kind 1
    int flag = 0;          // kind 2: 0 false, anything else true
};

// Owns one Lua interpreter (Lua 5.1 with the base, coroutine, table, io, os, string and math libraries;
// no debug library and no loader of native code).
//
// LoadScript, Run, RunFile and CallFunction return 1 on success and 0 on failure; a failure keeps its
// message in ErrorText and its status in ErrorCode until the next failure (a success clears neither):
//   0 the engine's own refusal (messages begin "ScriptEngine: "),
//   1 error while running, 2 file cannot be opened or read, 3 text does not compile,
//   4 memory exhausted, 5 error while handling an error.
//
// Texts are byte strings. Names, string arguments, pushed strings and file paths end at their first
// zero byte; LoadScript hands over the whole text. Texts read back from the interpreter end at their
// first zero byte.
//
// The interpreter's stack is not reset between operations: a successful LoadScript leaves its chunk on
// top for Run, CallFunction leaves the results it asked for less the one it read back, a successful
// RunFile leaves what the file returned, and every failed interpreter call empties the stack. Values left
// behind count toward the interpreter's limit of 8000 slots: a function called every frame with
// `results` 1 that returns nothing leaves one nil per call, and after about 8000 such calls CallFunction
// is refused for lack of room until a failure empties the stack. When CallFunction cannot get the room
// it needs (the function and its arguments, or the results, on top of what is left) it refuses with code
// 0 and pushes nothing.
//
// Behaviour this engine settles:
// - Destroying an engine also closes its interpreter.
// - Run always runs the text of the latest successful LoadScript: when that chunk is no longer on top of
//   the stack (an earlier Run consumed it, a failure or a new Start discarded it, or later operations left
//   values above it) Run compiles the text again and runs that.
// - CallFunction with results below 0 is refused (code 0) and pushes nothing.
// - GetInt of a number outside the 32-bit range gives the nearest bound; NaN gives 0.
// - The global look-up of CallFunction and the global set of RegisterFunction run under protection, so an
//   error raised by a metatable on the globals table fails the operation with code 1 instead of ending
//   the process (RegisterFunction keeps such a failure in ErrorText and ErrorCode).
// - LoadScript and RunFile compile script text only: a precompiled chunk is refused with code 3.
// - GetString, GetNumber and GetInt raise a Lua error on an index that is not a valid stack index, and
//   the pushes raise a Lua error when the stack has no more room, instead of touching memory outside it.
//
// Native functions run while the engine is inside LoadScript, Run, RunFile, CallFunction,
// RegisterFunction, Start, Stop or its destructor: called by scripts, or as finalizers (`__gc`) whenever
// the interpreter allocates or closes. A native may call the pushes and reads below on the state it was
// given, AddArgString, AddArgNumber, AddArgBool, ClearArgs and the accessors. Changes it makes to the
// argument queue take effect for later calls; a running CallFunction passes the queue as it was when the
// call began. While the engine is inside the interpreter:
// - Stop and Start do nothing and record nothing;
// - LoadScript, Run, RunFile, CallFunction, RegisterFunction and SetError are refused with code 0 and
//   "ScriptEngine: Not allowed while the engine is running script code", and change nothing else: not
//   the interpreter's stack, nor the text that Run runs.
// The same operations on another engine that is not inside its interpreter are carried out as usual,
// and a failure there empties only that engine's stack.
// A native must not destroy the engine that is running it, nor any engine that is inside its
// interpreter.
//
// GetString, GetNumber and GetInt raise Lua errors, which leave the native function by longjmp; C++
// destructors of its local objects are then skipped. A native function must hold no object with a
// destructor (std::string included) across a call that can raise. The pushes raise only when the stack
// is full or memory runs out. A C++ exception that leaves a native becomes a Lua error whose message is
// its what() ("unknown C++ exception in a native function" for other types), so the running operation
// fails with code 1 unless a script catches it with pcall.
//
// Memory running out inside any operation fails it with code 4 (when Start cannot open the interpreter
// for it, the engine stays stopped); the engine works again once memory is back. This holds for the
// engine's own copies too (messages, a native exception's message included, results, script text,
// queued arguments): no exception leaves an operation. When such a copy fails the message is "not enough memory", or empty when even that cannot
// be kept, and the operation fails as a memory error of the interpreter would (emptying the stack). An
// argument that cannot be queued records code 4, and CallFunction then fails with code 4 until
// ClearArgs. GetString raises the interpreter's "not enough memory" error when it cannot copy, and the
// operation running it fails with code 4 unless a script catches the error. ErrorText and ResultString
// give an empty text when there is no memory for the copy they return. An engine serves one thread at a
// time.
//
// Scripts have the io and os libraries (files, processes, the environment) and the base library's
// loadstring and load, which accept precompiled chunks that Lua does not verify: a script can do whatever
// the host program can, so run only scripts that are trusted as much as the host.
class ScriptEngine {
public:
    ScriptEngine();
    virtual ~ScriptEngine();

    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Closes the open interpreter, if any, and opens a new one with its libraries.
    virtual void Start();
    // For native functions: push onto the given state, only while this engine is started.
    virtual void PushString(lua_State* state, const std::string& text);
    virtual void PushNumber(lua_State* state, double number);
    virtual void PushBool(lua_State* state, int flag);
    // Makes the global of that name the native function (no upvalues), while started.
    virtual void RegisterFunction(lua_CFunction function, const std::string& name);
    // Empties the argument queue and resets the result fields; the error fields stay.
    virtual void ClearArgs();
    // For native functions: read an argument, raising the interpreter's argument error on a wrong type.
    virtual std::string GetString(lua_State* state, int index);
    virtual double GetNumber(lua_State* state, int index);
    virtual int GetInt(lua_State* state, int index);
    virtual void AddArgString(const std::string& text);
    virtual void AddArgNumber(double number);
    virtual void AddArgBool(int flag);
    // Calls the global function of that name with the queued arguments (the queue stays) asking for
    // `results` values, and reads back the last of them.
    virtual int CallFunction(const std::string& name, int results);
    virtual int ResultType();  // -1 none, 0 number, 1 string, 2 boolean
    virtual double ResultNumber();
    virtual int ResultBool();
    virtual std::string ResultString();
    // Records a failed interpreter call whose message lies on top of the stack: keeps the message and
    // the status (a code of the table above) and empties the stack.
    virtual void SetError(int status);
    // Compiles the text and leaves its chunk for Run.
    virtual int LoadScript(const std::string& text);
    // Compiles and runs a script file, keeping every value it returns on the stack.
    virtual int RunFile(const std::string& path);
    // Runs the text of the latest successful LoadScript.
    virtual int Run();
    virtual std::string ErrorText();
    virtual int ErrorCode();
    // Closes the interpreter.
    virtual void Stop();
    virtual int IsStarted();

private:
    class Entry;
    friend class Entry;

    void closeState();
    void refuse(const char* message, int code) noexcept;
    void recordOutOfMemory() noexcept;
    bool refuseInside() noexcept;
    void recordFailure(int status) noexcept;
    void failOutOfMemory() noexcept;
    bool reserveRetiredQueue() noexcept;
    void addArg(int kind, double number, const std::string* text, int flag) noexcept;
    static int raiseOutOfMemory(lua_State* state);
    int callStatus(int luaStatus) const;
    bool hasStackRoom(size_t slots) const;
    int compileText(const std::string& text);
    void appendArg(ScriptArg&& arg);
    const std::string* keepNativeFailure(const char* message) noexcept;
    void dropNativeFailure(const std::string* message);
    static int openLibraries(lua_State* state);
    static int setGlobal(lua_State* state);
    static int callGlobal(lua_State* state);
    static int callNative(lua_State* state);
    static int loadFile(lua_State* state);

    int started = 0;
    std::string scriptText;
    std::string errorText;
    int errorCode = 0;
    lua_State* luaState = nullptr;
    std::vector<ScriptArg> args;
    std::string resultText;
    double resultNumber = 0.0;
    int resultBool = 0;
    int resultKind = -1;

    // Where the chunk of the latest LoadScript waits for Run, while it is known to be there.
    bool chunkWaiting = false;
    int chunkIndex = 0;
    const void* chunkIdentity = nullptr;
    // Registry references of the engine's protected helpers, made by Start.
    int callRef = LUA_NOREF;
    int loadFileRef = LUA_NOREF;

    // How deeply the engine is inside the interpreter, where natives and finalizers run.
    int entered = 0;
    // A CallFunction may be pushing straight from `args`: a change to the queue first moves its storage
    // to `retiredQueues`, kept until the engine leaves the interpreter.
    bool argsInUse = false;
    std::vector<std::vector<ScriptArg>> retiredQueues;
    // An argument could not be queued for lack of memory: calls fail until ClearArgs.
    bool argsLost = false;
    // A copy of the engine's own failed inside a native; the "not enough memory" error it raised is
    // reported with code 4.
    bool hostOutOfMemory = false;
    // Messages of C++ exceptions from natives, on their way into the interpreter.
    std::list<std::string> nativeFailures;
};
