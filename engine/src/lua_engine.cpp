#include "engine/lua_engine.h"

namespace engine {

namespace {
// The default engine while it exists; cleared by its destructor, so the next
// getInstance() after a removal starts with a fresh Lua state.
LuaEngine* g_defaultEngine = nullptr;
}  // namespace

LuaEngine* LuaEngine::getInstance() {
    if (g_defaultEngine == nullptr) {
        auto* engine = new LuaEngine();
        if (!engine->init()) {
            delete engine;
            return nullptr;
        }
        g_defaultEngine = engine;
    }
    return g_defaultEngine;
}

LuaEngine::~LuaEngine() {
    delete stack_;
    if (g_defaultEngine == this) g_defaultEngine = nullptr;
}

void LuaEngine::onRemoved() {
    if (g_defaultEngine == this) g_defaultEngine = nullptr;
}

bool LuaEngine::init() {
    stack_ = LuaStack::create();
    return stack_ != nullptr;
}

int LuaEngine::executeString(const char* codes) { return stack_->executeString(codes); }

int LuaEngine::executeScriptFile(const char* filename) { return stack_->executeScriptFile(filename); }

int LuaEngine::executeGlobalFunction(const char* functionName, int numArgs) {
    return stack_->executeGlobalFunction(functionName, numArgs);
}

void LuaEngine::removeScriptHandler(int handler) { stack_->removeScriptHandler(handler); }

void LuaEngine::removeScriptObjectByObject(void* object) { stack_->removeObject(object); }

void LuaEngine::addSearchPath(const char* path) { stack_->addSearchPath(path); }

}  // namespace engine
