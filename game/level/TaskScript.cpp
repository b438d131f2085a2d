/*
 * Exposes the CTask value to Lua as class Task. The bindings cover both constructors, the name-set
 * operations, the priority and cube-index accessors, and the three texts through the wrappers
 * above. The remaining and found sets are not bound, so scripts see progress only through
 * HasObject and GetNumberOfObjects.
 */
#include "game/level/TaskScript.h"

#include <luabind/luabind.hpp>

#include "game/level/Task.h"

namespace {

// The texts by value: a script keeps its own copy.
std::string GetTextSingular(const CTask& task) { return task.GetTextSingular(); }
std::string GetTextPlural(const CTask& task) { return task.GetTextPlural(); }
std::string GetLocationName(const CTask& task) { return task.GetLocationName(); }

}  // namespace

bool RegisterTask(lua_State* L) {
  using luabind::class_;
  using luabind::constructor;
  luabind::module(L)[class_<CTask>("Task")
                         .def(constructor<const std::string&, const std::string&>())
                         .def(constructor<const std::string&, const std::string&, const std::string&>())
                         .def("AddObject", &CTask::AddObject)
                         .def("HasObject", &CTask::HasObject)
                         .def("OnObjectFound", &CTask::OnObjectFound)
                         .def("GetNumberOfObjects", &CTask::GetNumberOfObjects)
                         .def("GetTextSingular", &GetTextSingular)
                         .def("GetTextPlural", &GetTextPlural)
                         .def("GetLocationName", &GetLocationName)
                         .def("IsHighPriorityTask", &CTask::IsHighPriorityTask)
                         .def("SetHighPriority", &CTask::SetHighPriority)
                         .def("GetRequiredCubeIndex", &CTask::GetRequiredCubeIndex)
                         .def("SetRequiredCubeIndex", &CTask::SetRequiredCubeIndex)];
  // No failure is reported: the only return is true, after the module is registered.
  return true;
}
