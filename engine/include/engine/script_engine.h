// The engine's script engine slot: one current script engine for the whole
// application.
//
// ScriptEngineManager owns the engine installed with setScriptEngine();
// installing another one or removeScriptEngine() destroys the old engine
// (for the Lua engine: closes its Lua state, so all its globals and function
// references are gone). The usual way to start over with an empty state is
//
//     manager->removeScriptEngine();
//     manager->setScriptEngine(LuaEngine::getInstance());
//
// Engine objects that scripts may hold tell the manager when they are
// destroyed (onObjectDestroyed), and the current engine forgets them.
//
// A script can cause its own engine's removal (a script call that changes
// the scene, whose constructor resets the script engine). An engine removed
// while one of its calls is running is taken out of the manager at once but
// destroyed only on the main thread's next queue drain (engine::MainQueue),
// after that call has returned.
//
// Thread safety: main thread only.
#pragma once

#include <memory>

namespace engine {

enum class ScriptType { None, Lua };

class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() = default;

    virtual ScriptType getScriptType() const { return ScriptType::None; }

    // 0 on success, -1 on failure (logged).
    virtual int executeString(const char* codes) = 0;
    // The file is found through the file search paths.
    virtual int executeScriptFile(const char* filename) = 0;
    // Calls a global with the `numArgs` arguments already pushed; a missing
    // global or a failing call is logged and dropped with its arguments.
    virtual int executeGlobalFunction(const char* functionName, int numArgs = 0) = 0;

    // Forgets a function reference made by this engine.
    virtual void removeScriptHandler(int handler) = 0;
    // An engine object is being destroyed: script values holding it go null.
    virtual void removeScriptObjectByObject(void* object) = 0;
    // Adds a folder to the script module search path.
    virtual void addSearchPath(const char* path) = 0;

    // True while a call into the script is running.
    virtual bool isExecuting() const { return false; }
    // The manager has let go of the engine (it is destroyed now or soon).
    virtual void onRemoved() {}
};

class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();
    // Removes the current engine and the manager itself.
    static void destroyInstance();

    // Takes ownership; destroys the engine installed before (unless it is
    // the same one). Null is the same as removeScriptEngine().
    void setScriptEngine(ScriptEngineProtocol* scriptEngine);
    ScriptEngineProtocol* getScriptEngine() const { return engine_.get(); }
    // Destroys the current engine; afterwards there is none.
    void removeScriptEngine();

    // For destructors of engine objects: tells the current engine, if any.
    static void onObjectDestroyed(void* object);

    ScriptEngineManager(const ScriptEngineManager&) = delete;
    ScriptEngineManager& operator=(const ScriptEngineManager&) = delete;

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();

    std::unique_ptr<ScriptEngineProtocol> engine_;
};

}  // namespace engine
