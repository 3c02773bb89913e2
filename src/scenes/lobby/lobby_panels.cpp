// The shared base of the view panels lives in the header; this unit checks
// that the header stands on its own.
#include "scenes/lobby/lobby_panels.h"
