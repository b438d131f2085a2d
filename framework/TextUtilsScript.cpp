// Script functions of the text utilities: "GetTextWidth" and
// "AddNewLineMarkersByWidth" (the form without the line count).
#include "framework/TextUtilsScript.h"

#include <luabind/luabind.hpp>

#include <string>

#include "framework/TextUtils.h"

bool RegisterTextUtils(lua_State* L) {
  using Wrap = std::string (*)(const std::string&, float, const std::string&, float);
  luabind::module(L)[luabind::def("GetTextWidth", &GetTextWidth),
                     luabind::def("AddNewLineMarkersByWidth", static_cast<Wrap>(&AddNewLineMarkersByWidth))];
  return true;
}
