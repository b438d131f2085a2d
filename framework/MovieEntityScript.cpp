// Script class "MovieEntity" (no constructor: scripts make movie entities
// with "CreateMovieEntity", which adds them to the entity manager at once).
#include "framework/MovieEntityScript.h"

#include <luabind/luabind.hpp>

#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/MovieEntity.h"
#include "base/HtmlLog.h"

namespace OrvexFramework {

namespace {

// A new movie entity in the global engine's entity manager; nil when there
// is no manager to own it.
CMovieEntity* CreateMovieEntity() {
  EntityManager* manager = OrvexFramework::GetGlobalEntityManager();
  if (!manager) {
    CHtmlLog::GetInstance()->Warning("CreateMovieEntity : no entity manager");
    return nullptr;
  }
  auto* movie = new CMovieEntity;
  manager->AddEntity(movie);
  return movie;
}

}  // namespace

bool RegisterMovieEntity(lua_State* L) {
  using luabind::class_;
  luabind::module(L)[
      class_<CMovieEntity, CEntity>("MovieEntity")
          .def("PlayMovie", &CMovieEntity::PlayMovie)
          .def("StopMovie", &CMovieEntity::StopMovie)
          .def("IsPlaying", &CMovieEntity::IsPlaying)
          .def("SetRepeat", &CMovieEntity::SetRepeat),
      luabind::def("CreateMovieEntity", &CreateMovieEntity)];
  return true;
}

}  // namespace OrvexFramework
