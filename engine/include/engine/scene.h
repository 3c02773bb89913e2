// A scene: the root of a node tree that the director runs. Its content size
// is the director's design size at creation; its position places its origin.
//
// Thread safety: main thread only.
#pragma once

#include "engine/node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    std::string getDescription() const override;
    Scene();
};

}  // namespace engine
