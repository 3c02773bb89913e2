// Stopping the running game script when a scene takes over. The script host
// fills this in; until then a stop is counted and does nothing else.
//
// Thread safety: main thread only.
#pragma once

// Stops the game script of the handle (0: whatever script runs).
void stop_script_engine(int handle);

// How many stops were asked for, and the handle of the last one.
int stop_script_engine_count();
int stop_script_engine_last_handle();
