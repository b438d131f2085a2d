// Script class "CParticleSystemEntity" and "CreateParticleSystemEntity".
#include "framework/ParticleSystemEntityScript.h"

#include <luabind/luabind.hpp>

#include "engine/kesResourceManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/ParticleSystemEntity.h"
#include "framework/ScriptEntityHolder.h"

namespace {


// The entity is returned even when there is no manager to add it to; without a resource manager it
// gets a null sprite.
CParticleSystemEntity* CreateParticleSystemEntity(const std::string& file, const std::string& spriteName) {
  auto* entity = new CParticleSystemEntity(false);
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(entity);
  kesResourceManager* resources = OrvexFramework::GetGlobalResourceManager();
  entity->SetParticleSystem(file, resources ? resources->GetSprite(spriteName.c_str()) : nullptr);
  return entity;
}

}  // namespace

bool RegisterParticleSystemEntity(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  // Besides the create function, scripts can construct this class directly, and such an entity is
  // added to no manager here; scripts see only the generation switch and the affected-by-parent
  // switch.
  luabind::module(L)[class_<CParticleSystemEntity, bases<OrvexFramework::CEntity>,
                            OrvexFramework::ScriptEntityHolder<CParticleSystemEntity>>("CParticleSystemEntity")
                         .def(luabind::constructor<>())
                         .def("SetGeneration", &CParticleSystemEntity::SetGeneration)
                         .def("AffectedByParentAngleAndScale", &CParticleSystemEntity::AffectedByParentAngleAndScale),
                     luabind::def("CreateParticleSystemEntity", &CreateParticleSystemEntity)];
  return true;
}
