#include "engine/script_engine.h"

#include "engine/main_queue.h"

namespace engine {

namespace {
ScriptEngineManager* g_manager = nullptr;
}  // namespace

ScriptEngineManager* ScriptEngineManager::getInstance() {
    if (g_manager == nullptr) g_manager = new ScriptEngineManager();
    return g_manager;
}

void ScriptEngineManager::destroyInstance() {
    delete g_manager;
    g_manager = nullptr;
}

ScriptEngineManager::~ScriptEngineManager() { removeScriptEngine(); }

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* scriptEngine) {
    if (scriptEngine == engine_.get()) return;
    // The old engine goes first, so that the new one is never destroyed with
    // it even if the old one's destructor looks at the manager.
    removeScriptEngine();
    engine_.reset(scriptEngine);
}

void ScriptEngineManager::removeScriptEngine() {
    std::unique_ptr<ScriptEngineProtocol> old = std::move(engine_);
    if (old == nullptr) return;
    old->onRemoved();
    if (old->isExecuting()) {
        // Destroying it now would close the state under the running call.
        ScriptEngineProtocol* retired = old.release();
        MainQueue::instance().post([retired] { delete retired; });
    }
}

void ScriptEngineManager::onObjectDestroyed(void* object) {
    if (g_manager != nullptr && g_manager->engine_ != nullptr) {
        g_manager->engine_->removeScriptObjectByObject(object);
    }
}

}  // namespace engine
