// The runner's kit screen (hall_runner --kit NAME): one view of the widget
// kit on a plain scene whose root is a UIRootLayer, with the sample common
// package copied into games/7000/ of the writable folder when it is missing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"

class UIControl;

// The names --kit accepts.
const std::vector<std::string>& kitScreenNames();
// Null for an unknown name.
std::unique_ptr<engine::Application> createKitApplication(const std::string& name);

// A tabbed popup of four sample pages on the current main layer, opened on
// its second tab; null when it cannot be built. The kit view "control" and
// the runner's popup table show it.
UIControl* create_sample_control();
