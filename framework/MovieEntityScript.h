// Registration of the script class "MovieEntity" and the global
// "CreateMovieEntity".
#pragma once

struct lua_State;

namespace OrvexFramework {
bool RegisterMovieEntity(lua_State* L);
}  // namespace OrvexFramework
