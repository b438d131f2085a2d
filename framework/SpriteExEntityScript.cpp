// Script classes "Sprite" and "AnimEntity" and their creation functions.
// A script-made entity is kept by the entity manager (not updated) until
// the script attaches or adds it; the creation functions add theirs at once.
#include "framework/SpriteExEntityScript.h"

#include <luabind/luabind.hpp>

#include "engine/kesAnimation.h"
#include "engine/kesRect.h"
#include "engine/kesSprite.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/ScriptEntityHolder.h"
#include "framework/SpriteExEntity.h"
#include "framework/SubdividedMesh.h"
#include <luabind/adopt_policy.hpp>

namespace {

using OrvexFramework::CEntity;

// The entity is returned even when there is no global manager, in which case it is left unadded.
template <class T>
T* AddedToManager(T* entity) {
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(entity);
  return entity;
}

// A free function, so the binding exposes AttachTo under the script class "Sprite".
void AttachTo(CEntity& entity, CEntity* parent) { entity.AttachTo(parent); }

// Sprite.
void SpriteSetHotSpot(SpriteExEntity& e, float x, float y) {
  // Without a sprite the call is ignored, and the hot-spot getters below report 0.
  if (e.GetSprite()) e.GetSprite()->SetHotSpot(x, y);
}
float GetHotSpotX(const SpriteExEntity& e) { return e.GetSprite() ? e.GetSprite()->GetHotX() : 0.0f; }
float GetHotSpotY(const SpriteExEntity& e) { return e.GetSprite() ? e.GetSprite()->GetHotY() : 0.0f; }
// The rect's fields are filled in the order the sprite reports its texture rectangle, and it is
// marked clean whether or not a sprite filled it.
kesRect GetTextureRect(const SpriteExEntity& e) {
  kesRect r;
  if (e.GetSprite()) e.GetSprite()->GetTextureRect(&r.x1, &r.y1, &r.x2, &r.y2);
  r.clean = true;
  return r;
}
void SetTextureRect(SpriteExEntity& e, const kesRect& r) {
  if (e.GetSprite()) e.GetSprite()->SetTextureRect(r.x1, r.y1, r.x2, r.y2, true);
}
// The flag is ignored, so both script forms of SetTextureRect behave alike.
void SetTextureRectFlag(SpriteExEntity& e, const kesRect& r, bool) { SetTextureRect(e, r); }
// ParseColor turns the text into the own colour that Render draws with.
void SpriteSetColor(SpriteExEntity& e, const std::string& text) { e.SetColorValue(ParseColor(text.c_str())); }
SpriteExEntity* CreateSprite() { return AddedToManager(new SpriteExEntity); }
void EnableSubdividedMesh(SpriteExEntity& e, bool enable, const CMeshShader* shader) {
  e.EnableSubdividedMesh(enable, shader);
}
// A raw new object; the registration's adopt policy hands it to the script.
CMeshShader* CreateWaveShader(float ay, float fy, float ax, float fx) { return new CWaveShader(ay, fy, ax, fx); }
CMeshShader* CreateNoiseShader(float amplitude) { return new CNoiseShader(amplitude); }

// AnimEntity.
void SetAnimRef(AnimExEntity& e, const std::string& name) { e.SetAnimationByName(name, false); }
void SetAnimCopy(AnimExEntity& e, const std::string& name) { e.SetAnimationByName(name, true); }
// Null when the entity has no animation.
kesAnimation* GetAnimation(const AnimExEntity& e) { return e.GetAnimation(); }
void AnimSetHotSpot(AnimExEntity& e, float x, float y) {
  if (e.GetAnimation()) e.GetAnimation()->SetHotSpot(x, y);
}
void Play(AnimExEntity& e) {
  if (e.GetAnimation()) e.GetAnimation()->Play();
}
void SetFrame(AnimExEntity& e, int frame) {
  if (e.GetAnimation()) e.GetAnimation()->SetFrame(frame);
}
void SetFlip(AnimExEntity& e, bool x, bool y, bool hotSpot) {
  if (e.GetAnimation()) e.GetAnimation()->SetFlip(x, y, hotSpot);
}
// Unlike Sprite's SetColor, this sets the base draw colour that CAnimEntity::Render uses.
void AnimSetColor(AnimExEntity& e, const std::string& text) { e.SetColor(ParseColor(text.c_str())); }
AnimExEntity* CreateAnimationEntity() { return AddedToManager(new AnimExEntity); }

}  // namespace

// Binds each wrapper as a method of "AnimEntity" and always reports success.
bool RegisterAnimExEntity(lua_State* L) {
  luabind::module(L)[
      OrvexFramework::ScriptEntityClass<AnimExEntity>("AnimEntity")
          .def(luabind::constructor<>())
          .def("SetAnimRef", &SetAnimRef)
          .def("SetAnimCopy", &SetAnimCopy)
          .def("GetAnimation", &GetAnimation)
          .def("SetHotSpot", &AnimSetHotSpot)
          .def("Play", &Play)
          .def("SetFrame", &SetFrame)
          .def("SetFlip", &SetFlip)
          .def("SetColor", &AnimSetColor),
      luabind::def("CreateAnimationEntity", &CreateAnimationEntity)];
  return true;
}

// The cast picks the by-name SetSprite, since the using-declaration also makes the base's pointer
// form visible. SetTextureRect is bound twice, so scripts can call it with or without the flag. It
// always reports success.
bool RegisterSpriteExEntity(lua_State* L) {
  luabind::module(L)[
      OrvexFramework::ScriptEntityClass<SpriteExEntity>("Sprite")
          .def(luabind::constructor<>())
          .def("AttachTo", &AttachTo)
          .def("SetSprite", static_cast<void (SpriteExEntity::*)(const std::string&)>(&SpriteExEntity::SetSprite))
          .def("SetHotSpot", &SpriteSetHotSpot)
          .def("GetHotSpotX", &GetHotSpotX)
          .def("GetHotSpotY", &GetHotSpotY)
          .def("GetTextureRect", &GetTextureRect)
          .def("SetTextureRect", &SetTextureRect)
          .def("SetTextureRect", &SetTextureRectFlag)
          .def("SetColor", &SpriteSetColor)
          .def("EnableSubdividedMesh", &EnableSubdividedMesh),
      luabind::def("CreateSprite", &CreateSprite),
      // The shaders stay the script's: the collector frees them, and a
      // sprite keeps its own copy.
      luabind::class_<CMeshShader>("MeshShader"),
      luabind::def("CreateWaveShader", &CreateWaveShader, luabind::adopt(luabind::result)),
      luabind::def("CreateNoiseShader", &CreateNoiseShader, luabind::adopt(luabind::result))];
  return true;
}
