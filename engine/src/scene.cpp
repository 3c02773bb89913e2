/*
 * Builds a scene with a centred anchor that positioning ignores; init() then sizes it to the
 * director's current window size.
 */
#include "engine/scene.h"

#include "engine/director.h"

namespace engine {

Scene::Scene() {
    ignoreAnchorPointForPosition_ = true;
    anchorPoint_ = Vec2(0.5f, 0.5f);
}

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Scene::getDescription() const { return "Scene"; }

}  // namespace engine
