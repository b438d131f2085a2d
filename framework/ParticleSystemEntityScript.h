// Registration of the script class "CParticleSystemEntity".
#pragma once

struct lua_State;

// "CParticleSystemEntity" with "CreateParticleSystemEntity".
bool RegisterParticleSystemEntity(lua_State* L);
