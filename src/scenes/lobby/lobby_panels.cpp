#include "scenes/lobby/lobby_panels.h"

#include "engine/director.h"
