// Script function "CreateAnimationByTextureName": the script owns the new
// animation. The class "CAnimation" is registered with the other animation
// classes in the same step, before this routine.
#include "framework/AnimationFromTextureScript.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>

#include "engine/kesAnimation.h"
#include "framework/AnimationFromTexture.h"

bool RegisterAnimationFromTexture(lua_State* L) {
  luabind::module(L)[luabind::def("CreateAnimationByTextureName", &CreateAnimationByTextureName,
                                  luabind::adopt(luabind::result))];
  return true;
}
