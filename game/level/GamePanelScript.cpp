/*
 * Exposes the game panel to Lua as the class GamePanel and lets the hint ask the scene where an
 * object lies. Small free functions stand in where a script name fixes an argument, as the counter
 * refresh with or without the top object position. CallSceneHintPosition looks up the scene's
 * global function, calls it with the object name and writes the point out only when the answer
 * converts to a vector. Every other outcome logs an Error row and answers false.
 */
#include "game/level/GamePanelScript.h"

#include <luabind/luabind.hpp>

#include "framework/QuestionListener.h"
#include "base/HtmlLog.h"
#include "framework/script/ScriptCalls.h"
#include "game/level/GamePanel.h"
#include "game/level/GameObject.h"

namespace {

bool IsHidden(const CGamePanel& panel) { return panel.IsHiddenPanel(); }
void UpdateCounter(CGamePanel& panel) { panel.UpdateCounterText(false); }
void UpdateCounterAndTop(CGamePanel& panel) { panel.UpdateCounterText(true); }
void AddTaskObject(CGamePanel& panel, const std::string& group, int index, float y, CGameObject* object) {
  panel.AddTaskObject(group, index, y, object);
}

// Every hint failure logs one row naming the object and the reason, ending with the fact that no
// hint is given.
void HintError(const std::string& name, const std::string& why) {
  CHtmlLog::GetInstance()->Error("CGamePanel::ApplyHint : GetObjectHintPosition(\"" + name + "\") " + why +
                                 "; no hint is given");
}

}  // namespace

bool CallSceneHintPosition(const std::string& name, kesVector* at) {
  CScriptManager* host = CScriptManager::GetInstance();
  lua_State* state = host->GetLuaState();
  if (!state) return false;
  CLuaStackGuard guard(state);
  try {
    lua_getglobal(state, "GetObjectHintPosition");
    // A missing global is nil, not a function, so it lands here.
    if (lua_type(state, -1) != LUA_TFUNCTION) {
      HintError(name, "is not a function of the scene");
      return false;
    }
    const luabind::object function(luabind::from_stack(state, -1));
    const luabind::object result = luabind::call_function<luabind::object>(function, name);
    // The cast yields nothing when the answer is not convertible to a vector, a nil answer
    // included.
    const auto point = luabind::object_cast_nothrow<kesVector>(result);
    if (!point) {
      HintError(name, "did not answer a point");
      return false;
    }
    *at = *point;
    return true;
  } catch (const luabind::error&) {
    // The script's Error row says why.
    HintError(name, "failed");
  } catch (const std::exception& e) {
    HintError(name, std::string("failed: ") + e.what());
  }
  return false;
}

bool RegisterGamePanel(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  // Only VuskEntity and CQuestionListener are declared as bases, so scripts see their members on a
  // GamePanel but not those of the button listener.
  luabind::module(L)[class_<CGamePanel, bases<VuskEntity, OrvexFramework::CQuestionListener>>("GamePanel")
                         .def("IsMoving", &CGamePanel::IsMoving)
                         .def("IsHidden", &IsHidden)
                         .def("ShowPanel", &CGamePanel::ShowPanel)
                         .def("HidePanel", &CGamePanel::HidePanel)
                         .def("GetCurrentTaskGroupName", &CGamePanel::GetCurrentTaskGroupName)
                         .def("SetCurrentTaskGroup", &CGamePanel::SetCurrentTaskGroup)
                         .def("SwitchTaskGroup", &CGamePanel::SwitchTaskGroup)
                         .def("IsToolBarButtonLocked", &CGamePanel::IsToolBarButtonLocked)
                         .def("LockToolBarButton", &CGamePanel::LockToolBarButton)
                         .def("AddTaskObject", &AddTaskObject)
                         .def("AddEmptyTaskCube", &CGamePanel::AddEmptyTaskCube)
                         .def("AddToolObject", &CGamePanel::AddToolObject)
                         .def("HasToolObject", &CGamePanel::HasToolObject)
                         .def("UpdateCounter", &UpdateCounter)
                         .def("UpdateCounterAndTopObjectPosition", &UpdateCounterAndTop)
                         .def("OpenToolbar", &CGamePanel::OpenToolbar)];
  return true;
}
