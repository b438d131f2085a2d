/*
 * Registers Timer for scripts as class "Timer", exposing only Clear.
 */
#include "timer/TimerScript.h"

#include <luabind/luabind.hpp>

#include "timer/Timer.h"

bool RegisterTimer(lua_State* state) {
  luabind::module(state)[luabind::class_<Timer>("Timer").def("Clear", &Timer::Clear)];
  return true;
}
