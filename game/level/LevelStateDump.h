// The texts of the level-state dump that the level screen writes into the
// current profile: Lua that rebuilds the level when the scene runs it on
// continue. Names are written as Lua string literals, so any name reads
// back as itself and never as code.
#pragma once
#include <list>
#include <set>
#include <string>

#include "game/level/Task.h"

namespace levelstate {

// Ends part 1 (after the scene's own state text): the zone methods are
// given back to the restored zoom zones.
extern const char* const kZoneMethodsSnippet;

// A name as a single-quoted Lua literal: quotes, backslashes, line breaks,
// NUL and ';' escaped (the profile breaks its stored dump after every ';',
// which must never fall inside a literal). A plain name is 'name'.
std::string LuaLiteral(const std::string& name);

// Part 3: the ignore list, then one block per task that rebuilds it whole
// (location, texts, priority, required cube, every remaining and found
// object); found objects are taken out of the scene again, found tools go
// back into the tool set. A task without any object is skipped. Ends with
// the panel's counter update and the root group made current.
std::string TaskStateDump(const std::set<std::string>& ignored, const std::list<CTask>& tasks);

// Whether the three parts, joined as the profile hands them to the scene,
// compile as one Lua chunk (they are not run). The compiler's message
// otherwise.
bool DumpCompiles(const std::string& part1, const std::string& part2, const std::string& part3,
                  std::string& message);

}  // namespace levelstate
