/*
 * Registers the options screen's Lua class and wraps the script calls OptionsScreen2 makes:
 * pushing settings, reporting mouse movement and reading one setting through a typed getter. The
 * getter template is instantiated here only for float and bool, matching the header's extern
 * declarations, so these are the only two types callers elsewhere can link against.
 */
#include "game/menu/OptionsScreen2Script.h"

#include "framework/script/ScriptCalls.h"
#include "game/menu/OptionsScreen2.h"
#include "game/screens/ScriptedScreenClass.h"

bool RegisterOptionsScreen2(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<OptionsScreen2>("OptionsScreen2")
                         .def("AddButton", &ScriptedScreenAddButton<OptionsScreen2>)];
  BindScriptedScreenGlobalsAs<OptionsScreen2>();
  return true;
}

void CallOptionScreenSetOptionsSettings(float sound, float music, bool fullScreen, bool customCursor) {
  CallScriptFunction<void>("OptionScreen_SetOptionsSettings", sound, music, fullScreen, customCursor);
}

void CallOptionScreenOnMouseMove(float dx, float dy) { CallScriptFunction<void>("OptionScreen_OnMouseMove", dx, dy); }

template <class T>
std::optional<T> CallOptionScreenGetter(const char* getter, bool* wrongType) {
  return TryCallScriptFunction<T>(getter, wrongType);
}
template std::optional<float> CallOptionScreenGetter<float>(const char*, bool*);
template std::optional<bool> CallOptionScreenGetter<bool>(const char*, bool*);
