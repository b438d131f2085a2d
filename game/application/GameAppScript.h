// Registration of the script class "GameApp".
#pragma once

struct lua_State;

namespace OrvexFramework {

// The third registration wave: "GameApp" and "GetGameApp".
bool RegisterGameApp(lua_State* state);

}  // namespace OrvexFramework
