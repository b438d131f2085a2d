/*
 * Registers three script classes with no methods and no constructors, giving only names that
 * script-side screen classes can derive from. Each function answers true.
 */
#include "framework/ScreenEntityScript.h"

#include <luabind/luabind.hpp>

#include "framework/ButtonListener.h"
#include "framework/QuestionListener.h"
#include "framework/ScreenEntity.h"

namespace OrvexFramework {

bool RegisterScreenEntity(lua_State* L) {
  luabind::module(L)[luabind::class_<CScreenEntity>("ScreenEntity")];
  return true;
}

bool RegisterButtonListener(lua_State* L) {
  luabind::module(L)[luabind::class_<CButtonListener>("ButtonListener")];
  return true;
}

bool RegisterQuestionListener(lua_State* L) {
  luabind::module(L)[luabind::class_<CQuestionListener>("QuestionListener")];
  return true;
}

}  // namespace OrvexFramework
