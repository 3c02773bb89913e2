// The files a confined Lua state's scripts reach through the Lua-facing file
// functions (FileUtils in Lua; LuaStack::confineFiles switches them over).
//
// A scope has read-only folders (a game package's install folder) and one
// folder of the scripts' own, which they read and write. A name given by a
// script is
//   - refused when it is empty, holds a NUL byte or has a ".." step;
//   - taken as it is when absolute, else looked for under the read-only
//     folders and then the own folder (reads; the first that exists wins),
//     or put under the own folder (writes);
//   - followed through every link that exists on its way (realpath), and
//     refused unless the file it really names lies inside an allowed
//     folder: a read-only folder or the own folder for reads, the own folder
//     (below its top) for writes, removals, renames and new folders.
// A link leading out of the scope is therefore refused, as is a dangling
// link (writing through it would create a file outside). The hall's own C++
// use of FileUtils is not affected by any of this.
//
// Thread safety: a scope is a plain value; resolving touches only the file
// system.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct ScriptFileScope {
    std::vector<std::string> readFolders;  // read only
    std::string ownFolder;                 // read and write; "" for none
};

enum class ScriptFileAccess { Read, Write };

enum class ScriptPathStatus {
    Allowed,  // `path` is the full, link-free path to use
    Missing,  // a read of a name that exists nowhere in the scope
    Refused,  // outside the scope or malformed; `reason` says why
};

struct ScriptPath {
    ScriptPathStatus status = ScriptPathStatus::Refused;
    std::string path;
    std::string reason;
};

// Where `name` leads for the access, as described above. `name` may hold
// any bytes (a Lua string); a NUL byte refuses it.
ScriptPath resolveScriptPath(const ScriptFileScope& scope, const std::string& name, ScriptFileAccess access);

}  // namespace engine
