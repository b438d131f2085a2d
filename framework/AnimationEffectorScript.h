// Registration of the key-frame effector script classes: the base class
// "AnimationEffectorBase", the self-registering "AnimationEffectorAE" with
// "CreateAnimationEffectorAE", and the composition kind registered as
// "AnimationEffector".
#pragma once

struct lua_State;

namespace OrvexFramework {
bool RegisterAnimationEffectorBase(lua_State* L);
bool RegisterAnimationEffectorAE(lua_State* L);
bool RegisterAnimationEffectorEx(lua_State* L);
}  // namespace OrvexFramework
