// The game manager's script wave: the classes "GameManager", "Rect",
// "Vector", "Engine" and "vector_string" and the global functions, in one
// module on the global namespace. "IsLevelScreen" and "IsMainMenuScreen"
// come with the level's and the menu's own classes.
#include "game/base/GameManagerScript.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>
#include <luabind/raw_policy.hpp>

#include <string>
#include <vector>

#include "engine/kesAnimation.h"
#include "engine/kesRect.h"
#include "engine/kesVector.h"
#include "framework/Engine.h"
#include "framework/TextUtils.h"
#include "framework/script/ScriptManager.h"
#include "framework/script/ScriptRegistration.h"
#include "game/base/GameManager.h"
#include "game/base/GlobalScriptFunctions.h"
#include "game/base/ProfileManager.h"
#include "game/base/VuskScreen.h"
#include "framework/EntityManager.h"
#include "framework/SpriteEntity.h"

namespace {

using StringVector = std::vector<std::string>;

void PushBack(StringVector& vector, const std::string& text) { vector.push_back(text); }

// A negative index or one not below the size answers the empty text.
std::string Get(const StringVector& vector, int index) {
  return index >= 0 && size_t(index) < vector.size() ? vector[size_t(index)] : std::string();
}

int Size(const StringVector& vector) { return int(vector.size()); }

// An index outside the vector removes nothing.
void Erase(StringVector& vector, int index) {
  if (index >= 0 && size_t(index) < vector.size()) vector.erase(vector.begin() + index);
}

// The vector's metamethods receive the state and push their own result;
// the vector is always the left operand.
void Push(lua_State* state, const kesVector& v) { luabind::object(state, v).push(state); }
void VectorUnm(lua_State* state, const kesVector& v) { Push(state, -v); }
void VectorAdd(lua_State* state, const kesVector& a, const kesVector& b) { Push(state, a + b); }
void VectorSub(lua_State* state, const kesVector& a, const kesVector& b) { Push(state, a - b); }
void VectorMul(lua_State* state, const kesVector& v, float f) { Push(state, v * f); }
void VectorDiv(lua_State* state, const kesVector& v, float f) { Push(state, v / f); }
void SetFocusTo(VuskScreen* screen) {
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->PushScreen(screen);
}
void ReleaseFocus(VuskScreen* screen) {
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->RemoveScreen(screen);
}

void VectorEq(lua_State* state, const kesVector& a, const kesVector& b) { lua_pushboolean(state, a == b); }

// The save file's run reaches no screen: its calls only record.
VuskScreen* GetCurrentScreenForScripts(const GameManager& manager) {
  return CProfileManager::GetInstance()->IsReadingFile() ? nullptr : manager.GetCurrentScreen();
}

// "Timer": the name of a global function, or a function itself (one bound
// to the state of the screen that schedules it, say), called once after
// the delay.
void TimerCall(const luabind::object& callback, float delay, Timer* timer) {
  const int type = luabind::type(callback);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    GlobalScript::AddTimerCall(luabind::object_cast<std::string>(callback), delay, timer);
  } else if (type == LUA_TFUNCTION) {
    lua_State* state = callback.interpreter();
    callback.push(state);
    const ScriptGlobalHold hold = CScriptManager::GetInstance()->HoldValue(state, -1);
    lua_pop(state, 1);
    GlobalScript::AddTimerHeldCall(hold, delay, timer);
  } else {
    CScriptManager::GetInstance()->ReportMessage("Timer: a function or the name of one is expected");
  }
}

bool RegisterWave(lua_State* L) {
  using luabind::class_;
  using luabind::def;
  using namespace GlobalScript;
  namespace lb = luabind;
  lb::module(L)[
      class_<GameManager>("GameManager")
          .def("GetProfileManager", &GameManager::GetProfileManager)
          .def("GetCurrentScreen", &GetCurrentScreenForScripts),
      class_<OrvexFramework::CSpriteEntity, lb::bases<OrvexFramework::CEntity>>("SpriteEntity"),
      class_<kesRect>("Rect")
          .def(lb::constructor<>())
          .def_readwrite("x1", &kesRect::x1)
          .def_readwrite("y1", &kesRect::y1)
          .def_readwrite("x2", &kesRect::x2)
          .def_readwrite("y2", &kesRect::y2),
      class_<kesVector>("Vector")
          .def(lb::constructor<>())
          .def(lb::constructor<float, float>())
          .def_readwrite("x", &kesVector::x)
          .def_readwrite("y", &kesVector::y)
          .def("Length", &kesVector::Length)
          .def("__unm", &VectorUnm, lb::raw(_1))
          .def("__add", &VectorAdd, lb::raw(_1))
          .def("__sub", &VectorSub, lb::raw(_1))
          .def("__mul", &VectorMul, lb::raw(_1))
          .def("__div", &VectorDiv, lb::raw(_1))
          .def("__eq", &VectorEq, lb::raw(_1)),
      class_<OrvexFramework::CEngine>("Engine").def("SetCursor", &OrvexFramework::CEngine::SetCursor),
      class_<StringVector>("vector_string")
          .def("push_back", &PushBack)
          .def("get", &Get)
          .def("size", &Size)
          .def("erase", &Erase),
      def("Log", &Log),
      def("LogInt", &LogInt),
      def("LogFloat", &LogFloat),
      def("GetTextString", &GetTextString),
      def("ColorARGB", &ColorARGB),
      def("Timer", &TimerCall),
      def("TimerDoString", &AddTimerDoString),
      def("GTimerDoString", &AddGlobalTimerDoString),
      def("DoString", &DoString),
      def("PrefetchPictures", &PrefetchPictures),
      // Lua owns a new animation until a binding that keeps it adopts it.
      def("CreateAnimation", &CreateAnimation, lb::adopt(lb::result)),
      def("CreateAnimation", &CreateAnimationWithMask, lb::adopt(lb::result)),
      def("CreateAnimationByPath", &CreateAnimationByPath, lb::adopt(lb::result)),
      def("GetMousePos", &GetMousePos),
      def("GetEngine", &GetEngine),
      def("GetGameManager", &GetGameManager),
      def("SetFocusTo", &SetFocusTo),
      def("ReleaseFocus", &ReleaseFocus),
      def("SetAudioManagerSoundVolume", &SetAudioManagerSoundVolume),
      def("GetAudioManagerSoundVolume", &GetAudioManagerSoundVolume),
      def("SetAudioManagerMusicVolume", &SetAudioManagerMusicVolume),
      def("GetAudioManagerMusicVolume", &GetAudioManagerMusicVolume),
      def("AddSound", &AddSound),
      def("RemoveSound", &RemoveSound),
      def("PlaySound", &PlaySound),
      def("PlaySound", &PlaySoundRepeating),
      def("StopSound", &StopSound),
      def("SetSoundVolume", &SetSoundVolume),
      def("GetSoundVolume", &GetSoundVolume),
      def("SetMusicVolume", &SetMusicVolume),
      def("GetMusicVolume", &GetMusicVolume),
      def("GetCurrentMusicName", &GetCurrentMusicName),
      def("ExplodeString", &ExplodeString)];
  return true;
}

}  // namespace

bool RegisterGameManager(lua_State* state) {
  return RegisterOncePerState(state, "GameManagerScript", &RegisterWave);
}
