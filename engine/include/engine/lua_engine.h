// The Lua script engine: a ScriptEngineProtocol around one LuaStack.
//
// There is one default Lua engine at a time. getInstance() gives it, making
// a new one (with a fresh Lua state) when there is none: at first use and
// after the manager destroyed the previous one. The manager owns the engine
// once it is installed; destroying it closes its state.
//
// Thread safety: main thread only.
#pragma once

#include "engine/lua_stack.h"
#include "engine/script_engine.h"

namespace engine {

class LuaEngine : public ScriptEngineProtocol {
public:
    // The default engine, created on demand. Null only if no Lua state
    // could be made.
    static LuaEngine* getInstance();
    static LuaEngine* defaultEngine() { return getInstance(); }

    ~LuaEngine() override;

    LuaStack* getLuaStack() const { return stack_; }

    ScriptType getScriptType() const override { return ScriptType::Lua; }
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName, int numArgs = 0) override;
    void removeScriptHandler(int handler) override;
    void removeScriptObjectByObject(void* object) override;
    void addSearchPath(const char* path) override;
    bool isExecuting() const override { return stack_->isExecuting(); }
    // No longer the default engine: the next getInstance() makes a new one.
    void onRemoved() override;

private:
    LuaEngine() = default;
    bool init();

    LuaStack* stack_ = nullptr;
};

}  // namespace engine
