// Script class "RegionEntity" and "CreateRegionEntity".
#include "framework/RegionEntityScript.h"

#include <luabind/luabind.hpp>

#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/RegionEntity.h"
#include "framework/ScriptEntityHolder.h"

namespace {

// Without a global entity manager the region is still returned, but it is added to no manager.
RegionEntity* CreateRegionEntity() {
  auto* region = new RegionEntity;
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(region);
  return region;
}

}  // namespace

bool RegisterRegionEntity(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  // Scripts can also construct a region directly, and that one is added to no manager here;
  // scripts see only AddPoint and Intersect.
  luabind::module(L)[class_<RegionEntity, bases<OrvexFramework::CEntity>,
                            OrvexFramework::ScriptEntityHolder<RegionEntity>>("RegionEntity")
                         .def(luabind::constructor<>())
                         .def("AddPoint", &RegionEntity::AddPoint)
                         .def("Intersect", &RegionEntity::Intersect),
                     luabind::def("CreateRegionEntity", &CreateRegionEntity)];
  return true;
}
