#include "src/Vusk/Timer/TimerScript.h"

#include <luabind/luabind.hpp>

#include "src/Vusk/Timer/Timer.h"

bool RegisterTimer(lua_State* state) {
  luabind::module(state)[luabind::class_<Timer>("Timer").def("Clear", &Timer::Clear)];
  return true;
}
