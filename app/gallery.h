// A screen of the engine's own widgets, pictures and texts, for looking at
// what the software renderer draws (hall_runner --gallery --screenshot F).
#pragma once

#include <memory>

#include "engine/application.h"

std::unique_ptr<engine::Application> createGalleryApplication();
