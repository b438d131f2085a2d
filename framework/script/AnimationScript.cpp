/*
 * Registers the engine's sprite and animation classes with luabind in one module call on the given
 * state. Each class names its base, so scripts can call base methods on derived objects. For
 * example, SetFlip works on an Animation, and every Animation method works on a CAnimation.
 */
#include "framework/script/AnimationScript.h"

#include <luabind/luabind.hpp>

#include "engine/kesAnimation.h"
#include "engine/kesSprite.h"

bool RegisterAnimation(lua_State* state) {
  using luabind::class_;
  // Script SetColor and GetColorStr go to the text forms SetColorText and GetColorText, while
  // GetColor is the sprite's own. SetTextureRect is cast to pick the overload taking four floats.
  luabind::module(state)[
      class_<kesSprite>("spr").def("SetFlip", &kesSprite::SetFlip),
      class_<kesAnimation, kesSprite>("Animation")
          .def("Play", &kesAnimation::Play)
          .def("Stop", &kesAnimation::Stop)
          .def("Resume", &kesAnimation::Resume)
          .def("IsPlaying", &kesAnimation::IsPlaying)
          .def("GetFrame", &kesAnimation::GetFrame)
          .def("SetFrame", &kesAnimation::SetFrame)
          .def("GetFrames", &kesAnimation::GetFrames)
          .def("SetFrames", &kesAnimation::SetFrames)
          .def("Rewind", &kesAnimation::Rewind)
          .def("SetMode", &kesAnimation::SetMode)
          .def("GetMode", &kesAnimation::GetMode)
          .def("SetHotSpot", &kesSprite::SetHotSpot)
          .def("SetBlendMode", &kesSprite::SetBlendMode)
          .def("GetWidth", &kesSprite::GetWidth)
          .def("GetHeight", &kesSprite::GetHeight)
          .def("GetSpeed", &kesAnimation::GetSpeed)
          .def("SetSpeed", &kesAnimation::SetSpeed)
          .def("GetHotX", &kesSprite::GetHotX)
          .def("GetHotY", &kesSprite::GetHotY)
          .def("SetColor", &kesAnimation::SetColorText)
          .def("GetColorStr", &kesAnimation::GetColorText)
          .def("GetColor", &kesSprite::GetColor)
          .def("ChangeTextureRect", &kesAnimation::ChangeTextureRect)
          .def("SetTextureRect", static_cast<void (kesAnimation::*)(float, float, float, float)>(
                                     &kesAnimation::SetTextureRect)),
      class_<CAnimation, kesAnimation>("CAnimation")];
  // The result is true in every case.
  return true;
}
