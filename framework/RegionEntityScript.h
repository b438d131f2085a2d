// Registration of the script class "RegionEntity".
#pragma once

struct lua_State;

// "RegionEntity" with "CreateRegionEntity".
bool RegisterRegionEntity(lua_State* L);
