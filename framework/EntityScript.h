// Registration of the script class "Entity".
#pragma once

struct lua_State;

namespace OrvexFramework {
bool RegisterEntity(lua_State* L);
}  // namespace OrvexFramework
