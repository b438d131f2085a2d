// Registration of "AnimationEffector" for the game layer's effector, with
// the global "CreateAnimationEffector". The composition kind registers the
// same name later and owns the global; objects made here keep the methods
// of "AnimationEffectorBase".
#pragma once

struct lua_State;

bool RegisterVuskAnimationEffector(lua_State* L);
