#include "scenes/lobby/lobby_panels.h"

#include "engine/director.h"

UINobleEnterPanel* UINobleEnterPanel::create() { return engine::createAutoreleased<UINobleEnterPanel>(); }
