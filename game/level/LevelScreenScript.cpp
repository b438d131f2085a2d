/*
 * Binds the level screen, the hint assistant and the point list to Lua through luabind, with small
 * free functions that adapt overloads, fixed flags and checks for the script side. The adapters
 * throw standard exceptions for a bad index, a nil object or a name no task holds, and luabind
 * turns these into errors the calling script sees. Restore bridges a script check function and the
 * level's RestoreSavedState over one Lua stack. The saved state table lies on top of that stack
 * while the check runs, and exactly one value (the table or nil) is left there for Restore to take
 * and pop. The classes exist for scripts only after RegisterHintAssistant and RegisterLevelScreen
 * have run on that state.
 */
#include "game/level/LevelScreenScript.h"

#include <luabind/luabind.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/ScriptEntityHolder.h"
#include "framework/script/ScriptCalls.h"
#include "framework/script/ScriptManager.h"
#include "game/hint/HintAssistant.h"
#include "game/level/LevelScreen.h"
#include "game/level/GamePanel.h"
#include "game/level/GameObject.h"
#include "game/hint/PointList.h"

namespace {

// ---- CPoints ----

// An index at or past the count is an error the script sees.
unsigned int CheckedIndex(const CPointList& list, unsigned int index) {
  // Example: with three points, index 3 throws, and the message names both the index and the
  // count.
  if (index >= list.GetPointCount())
    throw std::out_of_range("CPoints:GetPoint : index " + std::to_string(index) + " is not below the count " +
                            std::to_string(list.GetPointCount()));
  return index;
}
// Both GetPoint overloads, for a const and a non-const list, pass through CheckedIndex, so no
// script call reaches the list with an index past its end.
const kesVector& GetPointConst(const CPointList& list, unsigned int index) {
  return list.GetPoint(CheckedIndex(list, index));
}
kesVector& GetPoint(CPointList& list, unsigned int index) { return list.GetPoint(CheckedIndex(list, index)); }

// ---- CHintAssistant ----

void ShowTip1(CHintAssistant& h, const std::string& a) { h.ShowTip(a); }
// ShowTip takes one, two or three texts in script, and each overload forwards to the C++ ShowTip
// with the same count.
void ShowTip2(CHintAssistant& h, const std::string& a, const std::string& b) { h.ShowTip(a, b); }
void ShowTip3(CHintAssistant& h, const std::string& a, const std::string& b, const std::string& c) {
  h.ShowTip(a, b, c);
}

// A hint pointing at one point (px, py), where the script gives both the buttons flag and the
// pause flag.
void HintAtPoint(CHintAssistant& h, float x, float y, float px, float py, const std::string& text, bool buttons,
                 bool pause) {
  h.ShowHintDialog(x, y, px, py, text, buttons, pause);
}
void HintAtPoints(CHintAssistant& h, float x, float y, const CPointList& points, const std::string& text,
                  bool buttons, bool pause) {
  h.ShowHintDialog(x, y, points.GetPoints(), text, buttons, pause);
}
// Only a click on the object closes this window: without an object it
// could never close, so a nil object is an error the script sees.
void HintOnObject(CHintAssistant& h, float x, float y, const CPointList& points, const std::string& text,
                  CGameObject* object, bool freeCursor) {
  if (!object)
    throw std::invalid_argument(
        "CHintAssistant:ShowHintDialog : the game object is nil, and only a click on it would close the window");
  h.ShowHintDialog(x, y, points.GetPoints(), text, object, freeCursor);
}
// The forms without the last flag always pause. HintAtPointPausing is HintAtPoint with pause true,
// and HintAtPointsPausing does the same for a point list.
void HintAtPointPausing(CHintAssistant& h, float x, float y, float px, float py, const std::string& text,
                        bool buttons) {
  h.ShowHintDialog(x, y, px, py, text, buttons, true);
}
void HintAtPointsPausing(CHintAssistant& h, float x, float y, const CPointList& points, const std::string& text,
                         bool buttons) {
  h.ShowHintDialog(x, y, points.GetPoints(), text, buttons, true);
}

// ---- CLevelScreen ----

// Whether the screen is a level screen (false for nil).
bool IsLevelScreen(VuskScreen* screen) { return dynamic_cast<CLevelScreen*>(screen) != nullptr; }

void AddTask(CLevelScreen& level, const CTask& task) { level.AddTask(task); }

// A name no task holds is an error the script sees.
CTask& GetTask(CLevelScreen& level, const std::string& name) {
  // FindTask's null becomes an exception, so the script only ever gets a reference for a name some
  // task holds.
  CTask* task = level.FindTask(name);
  if (!task) throw std::invalid_argument("CLevelScreen:GetTask : No task holds the object \"" + name + "\"");
  return *task;
}

// The returned screen is dropped, and the script function returns nothing.
void LoadLevel(const std::string& scene, bool restore) { load_level(scene, restore); }

// The saved level's state table for the scene, nil when the saved state
// was refused (LevelScreen.h). `groups`: a list of the level's task groups.
// `check` (a function, else none): called with the scene's state table
// before anything is brought back; it answers nil to take the state, or a
// text naming the field that refuses it.
luabind::object Restore(CLevelScreen& level, const luabind::object& groups, const luabind::object* check) {
  // The interpreter is taken from `groups`, so the check and the answer use the stack the script
  // called on.
  lua_State* state = groups.interpreter();
  std::vector<std::string> names;
  // A `groups` that is not a table gives an empty list, and entries that are not strings are
  // skipped.
  if (luabind::type(groups) == LUA_TTABLE)
    for (luabind::iterator i(groups), end; i != end; ++i)
      if (luabind::type(*i) == LUA_TSTRING) names.push_back(luabind::object_cast<std::string>(*i));
  std::function<bool(std::string&)> accept;
  // A `check` that is not a function leaves `accept` empty, which is the same as the overload
  // without a check.
  if (check && luabind::type(*check) == LUA_TFUNCTION) {
    accept = [state, check](std::string& why) {
      // Pushing the function above the state table puts the table at -2, and the copy makes it the
      // single argument.
      check->push(state);
      lua_pushvalue(state, -2);  // the scene's state table
      // An error inside the check refuses the state with the error text instead of raising it
      // further. The error value is popped so the stack is back as it was.
      if (lua_pcall(state, 1, 1, 0) != LUA_OK) {
        why = "its check failed: " + CScriptManager::ErrorText(state, -1);
        lua_pop(state, 1);
        return false;
      }
      // Only a nil answer takes the state. A string answer becomes `why`, and any other answer
      // refuses with a generic reason.
      const bool taken = lua_isnil(state, -1);
      if (!taken) why = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "its check refused it";
      lua_pop(state, 1);
      return taken;
    };
  }
  // On success the header's rule leaves the state table on top. On failure nil is pushed in its
  // place, so one value is on top either way.
  if (!level.RestoreSavedState(names, accept)) lua_pushnil(state);
  // The top value is wrapped as an object and then popped, which leaves the stack as the script
  // left it.
  const luabind::object table(luabind::from_stack(state, -1));
  lua_pop(state, 1);
  return table;
}

// These are the two script forms of RestoreSavedState, groups only or groups with a check. The
// check is passed by pointer so Restore can tell the forms apart, and it lives for the whole call.
luabind::object RestoreSavedState(CLevelScreen& level, const luabind::object& groups) {
  return Restore(level, groups, nullptr);
}

luabind::object RestoreSavedStateChecked(CLevelScreen& level, const luabind::object& groups,
                                         const luabind::object& check) {
  return Restore(level, groups, &check);
}

}  // namespace

// Registers both classes in one module call. luabind chooses among same-named defs by the count
// and types of the arguments, so the ShowTip and ShowHintDialog forms must stay distinguishable
// that way.
bool RegisterHintAssistant(lua_State* L) {
  using luabind::class_;
  luabind::module(L)[class_<CHintAssistant>("CHintAssistant")
                         .def("ShowTip", &ShowTip1)
                         .def("ShowTip", &ShowTip2)
                         .def("ShowTip", &ShowTip3)
                         .def("HideTip", &CHintAssistant::HideTip)
                         .def("IsTipShown", &CHintAssistant::IsTipShown)
                         .def("IsHintWindowOpen", &CHintAssistant::IsHintWindowOpen)
                         .def("IsHintsActive", &CHintAssistant::IsHintsActive)
                         .def("SetHintsActive", &CHintAssistant::SetHintsActive)
                         .def("ShowHintDialog", &HintAtPoint)
                         .def("ShowHintDialog", &HintAtPoints)
                         .def("ShowHintDialog", &HintOnObject)
                         .def("ShowHintDialog", &HintAtPointPausing)
                         .def("ShowHintDialog", &HintAtPointsPausing)
                         .def("ShowDialog", &CHintAssistant::ShowDialog)
                         .def("ShowYesNoDialog", &CHintAssistant::ShowYesNoDialog)
                         .def("ShowInfoScreen", &CHintAssistant::ShowInfoScreen)
                         .def("ShowComicScreen", &CHintAssistant::ShowComicScreen),
                     class_<CPointList>("CPoints")
                         .def(luabind::constructor<float, float>())
                         .def("AddPoint", &CPointList::AddPoint)
                         .def("GetPointCount", &CPointList::GetPointCount)
                         .def("GetPoint", &GetPointConst)
                         .def("GetPoint", &GetPoint)];
  return true;
}

// The listed bases let a script call screen, assistant and listener methods on a level.
// ScriptEntityHolder is given as the holder type luabind keeps a script-made level in.
bool RegisterLevelScreen(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  luabind::module(L)[class_<CLevelScreen,
                            bases<VuskScreen, CHintAssistant, OrvexFramework::CButtonListener,
                                  OrvexFramework::CQuestionListener>,
                            OrvexFramework::ScriptEntityHolder<CLevelScreen>>("CLevelScreen")
                         // The script constructor always builds a fresh level.
                         .def(luabind::constructor<const std::string&>())
                         .def("AddTask", &AddTask)
                         .def("IsTaskObject", &CLevelScreen::IsTaskObject)
                         .def("GetTask", &GetTask)
                         .def("HasTask", &CLevelScreen::HasTask)
                         .def("HasUncompletedTask", &CLevelScreen::HasUncompletedTask)
                         .def("GetGamePanel", &CLevelScreen::GetGamePanel)
                         .def("ExitToMenu", &CLevelScreen::ExitToMenu)
                         .def("ShowHelpScreen", &CLevelScreen::ShowHelpScreen)
                         .def("RunMiniGame", &CLevelScreen::RunMiniGame)
                         .def("SetMusic", &CLevelScreen::SetMusic)
                         .def("GetMusic", &CLevelScreen::GetMusic)
                         .def("RestoreSavedState", &RestoreSavedState)
                         .def("RestoreSavedState", &RestoreSavedStateChecked)
                         .def("ReportMissingPicture", &CLevelScreen::ReportMissingPicture),
                     luabind::def("load_level", &LoadLevel),
                     luabind::def("IsLevelScreen", &IsLevelScreen)];
  return true;
}

// Forwards both texts as the two arguments of the scene's global function and ignores any result.
void CallSceneDialogButtonPress(const std::string& id, const std::string& value) {
  CallScriptFunction<void>("OnDialogButtonPress", id, value);
}
