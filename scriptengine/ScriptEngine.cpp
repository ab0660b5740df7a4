// The script engine: starts and stops the interpreter, compiles and runs scripts, calls global functions.
#include "scriptengine/ScriptEngine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>

// Every step that can raise a Lua error runs under lua_pcall or lua_cpcall: an error raised outside
// protection (a failed allocation included, or an error from a finalizer that an allocation runs) makes
// Lua panic and end the process. The helpers that run under protection hold only plain data, because a
// raised error leaves them by longjmp. Entering protection pushes two values without asking for room, as
// lua_cpcall itself does: Lua keeps spare slots above the usable stack for that.

namespace {

const char* const notStarted = "ScriptEngine: Engine is not started";
const char* const noScript = "ScriptEngine: No script text to execute";
const char* const noStackRoom = "ScriptEngine: Not enough stack space for the call";
const char* const negativeResults = "ScriptEngine: The number of results cannot be negative";
const char* const noFunction = "ScriptEngine: No function to register";
const char* const precompiled = "ScriptEngine: Precompiled chunks are not accepted";
const char* const busy = "ScriptEngine: Not allowed while the engine is running script code";
const char* const unknownException = "unknown C++ exception in a native function";
// Lua keeps this message from the start, so pushing it allocates nothing.
const char* const outOfMemory = "not enough memory";

// The registry key under which an interpreter keeps the engine that owns it.
const char engineKey = 0;

// Copies a text into a string of the engine; false, with the string unchanged, when memory runs out.
bool keepText(std::string& into, const char* text, size_t length) noexcept {
    try {
        into.assign(text, length);
        return true;
    } catch (...) {
        return false;
    }
}

// Lua's loader takes any text whose first byte is this as a precompiled chunk, which it does not verify.
constexpr char precompiledMark = '\033';

struct GlobalSet {
    lua_CFunction function;
    const char* name;
    ScriptEngine* engine;
};

// What a registered native's closure holds: the function and the engine that registered it.
struct NativeBinding {
    lua_CFunction function;
    ScriptEngine* engine;
};

struct GlobalCall {
    const ScriptArg* args;
    int count;
    const char* name;
    int results;
    bool noRoom = false;
};

struct FileLoad {
    const char* path;
    FILE* file = nullptr;
    bool extraLine = false;      // the skipped '#' line still owes its line end, to keep line numbers
    bool isPrecompiled = false;
    int status = 0;              // the loader's own status when it raises, else 0
    char buffer[BUFSIZ];
};

const char* readFile(lua_State*, void* data, size_t* size) {
    auto* load = static_cast<FileLoad*>(data);
    if (load->extraLine) {
        load->extraLine = false;
        *size = 1;
        return "\n";
    }
    if (std::feof(load->file)) {
        *size = 0;
        return nullptr;
    }
    *size = std::fread(load->buffer, 1, sizeof load->buffer, load->file);
    return *size > 0 ? load->buffer : nullptr;
}

}  // namespace

// Marks the engine as inside the interpreter for one operation; leaving the outermost releases what
// natives left for the operation's sake.
class ScriptEngine::Entry {
public:
    explicit Entry(ScriptEngine& engine) : engine(engine) { ++engine.entered; }
    ~Entry() {
        if (--engine.entered > 0) return;
        engine.argsInUse = false;
        engine.hostOutOfMemory = false;
        engine.retiredQueues.clear();
        engine.nativeFailures.clear();
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

private:
    ScriptEngine& engine;
};

ScriptEngine::ScriptEngine() {
    Start();
}

ScriptEngine::~ScriptEngine() {
    Entry entry(*this);
    closeState();
}

void ScriptEngine::closeState() {
    if (luaState) lua_close(luaState);
    luaState = nullptr;
    chunkWaiting = false;
    callRef = LUA_NOREF;
    loadFileRef = LUA_NOREF;
}

void ScriptEngine::refuse(const char* message, int code) noexcept {
    if (!keepText(errorText, message, std::strlen(message))) {
        recordOutOfMemory();
        return;
    }
    errorCode = code;
}

void ScriptEngine::recordOutOfMemory() noexcept {
    // The interpreter's own message when there is room for it, else none.
    if (!keepText(errorText, outOfMemory, std::strlen(outOfMemory))) errorText.clear();
    errorCode = 4;
}

bool ScriptEngine::refuseInside() noexcept {
    // A nested operation would use or empty the stack under the native or finalizer that is running.
    if (entered == 0) return false;
    refuse(busy, 0);
    return true;
}

int ScriptEngine::raiseOutOfMemory(lua_State* state) {
    // Lua offers no way to raise its own memory error, so the owner of the interpreter is told, and
    // it reports the error this raises with code 4.
    lua_settop(state, 0);
    lua_pushlightuserdata(state, const_cast<char*>(&engineKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (auto* owner = static_cast<ScriptEngine*>(lua_touserdata(state, -1))) owner->hostOutOfMemory = true;
    lua_settop(state, 0);
    lua_pushstring(state, outOfMemory);
    return lua_error(state);
}

int ScriptEngine::callStatus(int luaStatus) const {
    if (luaStatus == LUA_ERRRUN && hostOutOfMemory && lua_type(luaState, -1) == LUA_TSTRING &&
        std::strcmp(lua_tostring(luaState, -1), outOfMemory) == 0)
        return 4;
    // The engine reports the classic status numbers, which differ from this interpreter's own.
    switch (luaStatus) {
    case LUA_ERRRUN: return 1;
    case LUA_ERRFILE: return 2;
    case LUA_ERRSYNTAX: return 3;
    case LUA_ERRMEM: return 4;
    case LUA_ERRERR: return 5;
    default: return 1;
    }
}

int ScriptEngine::openLibraries(lua_State* state) {
    auto* engine = static_cast<ScriptEngine*>(lua_touserdata(state, 1));
    // Base also brings the coroutine functions. No debug library and no package loader: a script
    // cannot load native code.
    static const luaL_Reg libraries[] = {
        {"", luaopen_base},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_IOLIBNAME, luaopen_io},
        {LUA_OSLIBNAME, luaopen_os},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
    };
    for (const luaL_Reg& library : libraries) {
        lua_pushcfunction(state, library.func);
        lua_pushstring(state, library.name);
        if (lua_pcall(state, 1, 0, 0) == 0) continue;
        // Cut short by lack of memory, the io library can leave a handle of stdin or stdout whose
        // finalizer would close that stream of the host along with the interpreter. No script has run,
        // so no file handle needs its finalizer.
        luaL_getmetatable(state, LUA_FILEHANDLE);
        if (lua_istable(state, -1)) {
            lua_pushnil(state);
            lua_setfield(state, -2, "__gc");
        }
        lua_pop(state, 1);
        return lua_error(state);
    }
    lua_pushlightuserdata(state, const_cast<char*>(&engineKey));
    lua_pushlightuserdata(state, engine);
    lua_rawset(state, LUA_REGISTRYINDEX);
    // Kept in the registry so that pushing them later allocates nothing outside protection.
    lua_pushcfunction(state, &ScriptEngine::callGlobal);
    engine->callRef = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_pushcfunction(state, &ScriptEngine::loadFile);
    engine->loadFileRef = luaL_ref(state, LUA_REGISTRYINDEX);
    return 0;
}

void ScriptEngine::Start() {
    // A native or finalizer would close the interpreter under the code that runs it.
    if (entered > 0) return;
    Entry entry(*this);
    closeState();
    luaState = lua_open();
    if (!luaState) {
        started = 0;
        return;
    }
    if (lua_cpcall(luaState, &ScriptEngine::openLibraries, this) != 0) {
        closeState();
        started = 0;
        return;
    }
    started = 1;
}

void ScriptEngine::PushString(lua_State* state, const std::string& text) {
    if (!started || !state) return;
    luaL_checkstack(state, 1, "too many values pushed");
    lua_pushstring(state, text.c_str());
}

void ScriptEngine::PushNumber(lua_State* state, double number) {
    if (!started || !state) return;
    luaL_checkstack(state, 1, "too many values pushed");
    lua_pushnumber(state, number);
}

void ScriptEngine::PushBool(lua_State* state, int flag) {
    if (!started || !state) return;
    luaL_checkstack(state, 1, "too many values pushed");
    lua_pushboolean(state, flag != 0);
}

int ScriptEngine::setGlobal(lua_State* state) {
    const auto* set = static_cast<const GlobalSet*>(lua_touserdata(state, 1));
    lua_pushstring(state, set->name);
    auto* binding = static_cast<NativeBinding*>(lua_newuserdata(state, sizeof(NativeBinding)));
    *binding = NativeBinding{set->function, set->engine};
    lua_pushcclosure(state, &ScriptEngine::callNative, 1);
    lua_settable(state, LUA_GLOBALSINDEX);
    return 0;
}

const std::string* ScriptEngine::keepNativeFailure(const char* message) noexcept {
    try {
        nativeFailures.emplace_front(message);
        return &nativeFailures.front();
    } catch (...) {
        return nullptr;
    }
}

void ScriptEngine::dropNativeFailure(const std::string* message) {
    nativeFailures.remove_if([message](const std::string& kept) { return &kept == message; });
}

// Every registered native runs through here. A C++ exception must not cross the interpreter's C frames,
// and a Lua error must not leave a catch block (nor skip the destructor of a copy of the message), so the
// message is copied into the engine, the exception ends, and only then is the error raised.
int ScriptEngine::callNative(lua_State* state) {
    const auto* binding = static_cast<const NativeBinding*>(lua_touserdata(state, lua_upvalueindex(1)));
    ScriptEngine* engine = binding->engine;
    const std::string* message = nullptr;
    try {
        return binding->function(state);
    } catch (const std::exception& exception) {
        message = engine->keepNativeFailure(exception.what());
    } catch (...) {
        message = engine->keepNativeFailure(unknownException);
    }
    if (!message) return raiseOutOfMemory(state);
    lua_settop(state, 0);
    // A memory error here leaves the copy to be released when the engine leaves the interpreter.
    lua_pushlstring(state, message->data(), message->size());
    engine->dropNativeFailure(message);
    return lua_error(state);
}

void ScriptEngine::RegisterFunction(lua_CFunction function, const std::string& name) {
    if (refuseInside() || !started) return;
    if (!function) {
        refuse(noFunction, 0);
        return;
    }
    if (!hasStackRoom(2)) {
        refuse(noStackRoom, 0);
        return;
    }
    Entry entry(*this);
    GlobalSet set{function, name.c_str(), this};
    const int status = lua_cpcall(luaState, &ScriptEngine::setGlobal, &set);
    if (status != 0) recordFailure(callStatus(status));
}

void ScriptEngine::ClearArgs() {
    argsLost = false;
    if (argsInUse) {
        // The running call keeps reading the old storage; CallFunction made room for it beforehand.
        retiredQueues.emplace_back();
        retiredQueues.back().swap(args);
        argsInUse = false;
    }
    args.clear();
    resultKind = -1;
    resultText.clear();
    resultNumber = 0.0;
    resultBool = 0;
}

namespace {

// Index 0 and relative indices below the bottom of the frame name no stack slot; Lua would read
// outside the stack for them.
void checkIndex(lua_State* state, int index) {
    if (index == 0 || (index < 0 && index > LUA_REGISTRYINDEX && -index > lua_gettop(state)))
        luaL_argerror(state, index, "invalid stack index");
}

}  // namespace

std::string ScriptEngine::GetString(lua_State* state, int index) {
    checkIndex(state, index);
    const char* text = luaL_checklstring(state, index, nullptr);
    try {
        return std::string(text ? text : "");
    } catch (...) {
    }
    raiseOutOfMemory(state);
    return std::string();
}

double ScriptEngine::GetNumber(lua_State* state, int index) {
    checkIndex(state, index);
    return luaL_checknumber(state, index);
}

int ScriptEngine::GetInt(lua_State* state, int index) {
    checkIndex(state, index);
    const double number = luaL_checknumber(state, index);
    if (std::isnan(number)) return 0;
    if (number >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (number <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(number);
}

void ScriptEngine::appendArg(ScriptArg&& arg) {
    if (!argsInUse) {
        args.push_back(std::move(arg));
        return;
    }
    // The running call keeps reading the old storage; the queue goes on in a copy.
    std::vector<ScriptArg> copy;
    copy.reserve(args.size() + 1);
    copy = args;
    copy.push_back(std::move(arg));
    retiredQueues.push_back(std::move(args));
    args = std::move(copy);
    argsInUse = false;
}

void ScriptEngine::addArg(int kind, double number, const std::string* text, int flag) noexcept {
    try {
        ScriptArg arg;
        arg.kind = kind;
        arg.number = number;
        if (text) arg.text = *text;
        arg.flag = flag;
        appendArg(std::move(arg));
    } catch (...) {
        // The queue no longer holds what the caller queued: calls fail until it is cleared.
        argsLost = true;
        recordOutOfMemory();
    }
}

void ScriptEngine::AddArgString(const std::string& text) {
    addArg(1, 0.0, &text, 0);
}

void ScriptEngine::AddArgNumber(double number) {
    addArg(0, number, nullptr, 0);
}

void ScriptEngine::AddArgBool(int flag) {
    addArg(2, 0.0, nullptr, flag);
}

bool ScriptEngine::hasStackRoom(size_t slots) const {
    // The limit lua_checkstack applies, counted without growing the stack outside protection.
    const int top = lua_gettop(luaState);
    return top <= LUAI_MAXCSTACK && slots <= static_cast<size_t>(LUAI_MAXCSTACK - top);
}

int ScriptEngine::callGlobal(lua_State* state) {
    // Looks up the global (a metatable on the globals may run code here), pushes the arguments (whose
    // allocations may run finalizers) and calls it, leaving its results.
    auto* call = static_cast<GlobalCall*>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    if (!lua_checkstack(state, std::max(call->count + 1, call->results))) {
        call->noRoom = true;
        return 0;
    }
    lua_pushstring(state, call->name);
    lua_gettable(state, LUA_GLOBALSINDEX);
    for (const ScriptArg* arg = call->args; arg != call->args + call->count; ++arg) {
        if (arg->kind == 0) lua_pushnumber(state, arg->number);
        else if (arg->kind == 1) lua_pushstring(state, arg->text.c_str());
        else lua_pushboolean(state, arg->flag != 0);
    }
    lua_call(state, call->count, call->results);
    return call->results;
}

int ScriptEngine::CallFunction(const std::string& name, int results) {
    if (refuseInside()) return 0;
    if (!started) {
        refuse(notStarted, 0);
        return 0;
    }
    if (results < 0) {
        refuse(negativeResults, 0);
        return 0;
    }
    // Room for the helper and its argument, then for the function with its arguments, then for the
    // results, on top of what earlier operations left; the queue has no length limit.
    const size_t room = std::max({args.size() + 1, static_cast<size_t>(results), static_cast<size_t>(2)});
    if (!hasStackRoom(room)) {
        refuse(noStackRoom, 0);
        return 0;
    }
    if (argsLost || !reserveRetiredQueue()) {
        recordOutOfMemory();
        return 0;
    }
    Entry entry(*this);
    // Pushed straight from the queue's storage, which natives that change the queue leave to this call.
    argsInUse = true;
    GlobalCall call{args.data(), static_cast<int>(args.size()), name.c_str(), results};
    lua_rawgeti(luaState, LUA_REGISTRYINDEX, callRef);
    lua_pushlightuserdata(luaState, &call);
    const int status = lua_pcall(luaState, 1, LUA_MULTRET, 0);
    if (call.noRoom) {
        refuse(noStackRoom, 0);
        return 0;
    }
    if (status != 0) {
        recordFailure(callStatus(status));
        return 0;
    }
    if (results == 0) return 1;

    // Read back the last result; nil and values of other types stay on the stack.
    if (lua_isnumber(luaState, -1)) {
        resultKind = 0;
        resultNumber = lua_tonumber(luaState, -1);
        lua_pop(luaState, 1);
    } else if (lua_type(luaState, -1) == LUA_TBOOLEAN) {
        resultKind = 2;
        resultBool = lua_toboolean(luaState, -1) ? 1 : 0;
        lua_pop(luaState, 1);
    } else if (lua_isstring(luaState, -1)) {
        const char* text = lua_tostring(luaState, -1);
        if (!keepText(resultText, text ? text : "", text ? std::strlen(text) : 0)) {
            failOutOfMemory();
            return 0;
        }
        resultKind = 1;
        lua_pop(luaState, 1);
    }
    return 1;
}

bool ScriptEngine::reserveRetiredQueue() noexcept {
    // Only one CallFunction runs at a time, so one place is enough.
    try {
        retiredQueues.reserve(1);
        return true;
    } catch (...) {
        return false;
    }
}

int ScriptEngine::ResultType() {
    return resultKind;
}

double ScriptEngine::ResultNumber() {
    return resultNumber;
}

int ScriptEngine::ResultBool() {
    return resultBool;
}

std::string ScriptEngine::ResultString() {
    try {
        return resultText;
    } catch (...) {
        return std::string();
    }
}

void ScriptEngine::SetError(int status) {
    if (refuseInside()) return;
    recordFailure(status);
}

void ScriptEngine::recordFailure(int status) noexcept {
    const char* text = "";
    char number[64];
    if (luaState && lua_gettop(luaState) > 0) {
        const int type = lua_type(luaState, -1);
        if (type == LUA_TSTRING) {
            text = lua_tostring(luaState, -1);
            if (!text) text = "";
        } else if (type == LUA_TNUMBER) {
            // Formatted here, as the interpreter would, because its own conversion allocates outside
            // protection.
            std::snprintf(number, sizeof number, LUA_NUMBER_FMT, lua_tonumber(luaState, -1));
            text = number;
        }
    }
    if (keepText(errorText, text, std::strlen(text))) errorCode = status;
    else recordOutOfMemory();
    if (luaState) lua_settop(luaState, 0);
    chunkWaiting = false;
}

void ScriptEngine::failOutOfMemory() noexcept {
    // The engine's own copy failed: the operation fails as a memory error of the interpreter would.
    recordOutOfMemory();
    if (luaState) lua_settop(luaState, 0);
    chunkWaiting = false;
}

int ScriptEngine::compileText(const std::string& text) {
    if (!text.empty() && text[0] == precompiledMark) {
        refuse(precompiled, 3);
        return 0;
    }
    // The text is also the chunk's name, so messages quote its beginning.
    const int status = luaL_loadbuffer(luaState, text.data(), text.size(), text.c_str());
    if (status != 0) {
        recordFailure(callStatus(status));
        return 0;
    }
    return 1;
}

int ScriptEngine::LoadScript(const std::string& text) {
    if (refuseInside()) return 0;
    scriptText.clear();
    chunkWaiting = false;
    if (!started) {
        refuse(notStarted, 0);
        return 0;
    }
    Entry entry(*this);
    if (!compileText(text)) return 0;
    if (!keepText(scriptText, text.data(), text.size())) {
        failOutOfMemory();
        return 0;
    }
    chunkWaiting = true;
    chunkIndex = lua_gettop(luaState);
    chunkIdentity = lua_topointer(luaState, -1);
    return 1;
}

int ScriptEngine::loadFile(lua_State* state) {
    auto* load = static_cast<FileLoad*>(lua_touserdata(state, 1));
    lua_pushfstring(state, "@%s", load->path);
    load->file = std::fopen(load->path, "r");
    // The status is set after the message is made, so that memory running out while making it counts
    // as that.
    if (!load->file) {
        const int error = errno;
        lua_pushfstring(state, "cannot open %s: %s", load->path, std::strerror(error));
        load->status = LUA_ERRFILE;
        return lua_error(state);
    }
    // A first line beginning with '#' (an interpreter line) is skipped.
    int c = std::getc(load->file);
    if (c == '#') {
        load->extraLine = true;
        while ((c = std::getc(load->file)) != EOF && c != '\n') {
        }
        if (c == '\n') c = std::getc(load->file);
    }
    if (c == precompiledMark) {
        load->isPrecompiled = true;
        return 0;
    }
    std::ungetc(c, load->file);
    const int status = lua_load(state, readFile, load, lua_tostring(state, 2));
    const bool readFailed = std::ferror(load->file) != 0;
    const int error = errno;
    std::fclose(load->file);
    load->file = nullptr;
    if (readFailed) {
        lua_pushfstring(state, "cannot read %s: %s", load->path, std::strerror(error));
        load->status = LUA_ERRFILE;
        return lua_error(state);
    }
    if (status != 0) {
        load->status = status;
        return lua_error(state);
    }
    return 1;
}

int ScriptEngine::RunFile(const std::string& path) {
    if (refuseInside()) return 0;
    if (!started) {
        refuse(notStarted, 0);
        return 0;
    }
    if (!hasStackRoom(2)) {
        refuse(noStackRoom, 0);
        return 0;
    }
    Entry entry(*this);
    FileLoad load;
    load.path = path.c_str();
    lua_rawgeti(luaState, LUA_REGISTRYINDEX, loadFileRef);
    lua_pushlightuserdata(luaState, &load);
    int status = lua_pcall(luaState, 1, 1, 0);
    if (load.file) std::fclose(load.file);
    if (status != 0) {
        recordFailure(callStatus(load.status != 0 ? load.status : status));
        return 0;
    }
    if (load.isPrecompiled) {
        lua_pop(luaState, 1);
        try {
            errorText = std::string(precompiled) + ": " + load.path;
            errorCode = 3;
        } catch (...) {
            recordOutOfMemory();
        }
        return 0;
    }
    status = lua_pcall(luaState, 0, LUA_MULTRET, 0);
    if (status != 0) {
        recordFailure(callStatus(status));
        return 0;
    }
    return 1;
}

int ScriptEngine::Run() {
    if (refuseInside()) return 0;
    if (!started) {
        refuse(notStarted, 0);
        return 0;
    }
    if (scriptText.empty()) {
        refuse(noScript, 0);
        return 0;
    }
    Entry entry(*this);
    const bool onTop = chunkWaiting && lua_gettop(luaState) == chunkIndex &&
                       lua_topointer(luaState, -1) == chunkIdentity;
    chunkWaiting = false;
    // Never call whatever else lies on top: compile the latest text again instead.
    if (!onTop && !compileText(scriptText)) return 0;
    const int status = lua_pcall(luaState, 0, 0, 0);
    if (status != 0) {
        recordFailure(callStatus(status));
        return 0;
    }
    return 1;
}

std::string ScriptEngine::ErrorText() {
    try {
        return errorText;
    } catch (...) {
        return std::string();
    }
}

int ScriptEngine::ErrorCode() {
    return errorCode;
}

void ScriptEngine::Stop() {
    // A native or finalizer would close the interpreter under the code that runs it.
    if (entered > 0) return;
    {
        Entry entry(*this);
        closeState();
    }
    started = 0;
}

int ScriptEngine::IsStarted() {
    return started;
}
