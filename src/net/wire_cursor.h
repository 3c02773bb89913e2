// The byte reader and writer of wire records live in the core toolbox
// (core/wire_cursor.h); this name stays for the code that includes it here.
#pragma once

#include "core/wire_cursor.h"
