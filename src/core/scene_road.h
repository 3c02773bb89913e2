// The scenes of the road that a lower floor goes on to: the update scene goes
// on to the login scene, the login to the lobby. Each scene's floor installs
// how its scene is made when the library loads, so the scene that goes on
// names no floor above its own.
//
// Thread safety: main thread only.
#pragma once

#include <functional>

namespace engine {
class Scene;
}

namespace scene_road {

enum class stop {
    logon,  // the login scene
    lobby,  // the lobby hall
    count
};

// Makes a new scene, initialised and autoreleased; null when it cannot be built.
using scene_maker = std::function<engine::Scene*()>;

// Installs (or, with an empty function, removes) the maker of a stop.
void set_scene_maker(stop at, scene_maker maker);

// A new scene of a stop; null when none is installed or it cannot be built.
engine::Scene* make_scene(stop at);

}  // namespace scene_road
