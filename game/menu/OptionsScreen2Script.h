// Registration of the script class "OptionsScreen2" for the options screen
// (bases "Screen" and "ButtonListener", method "AddButton").
#pragma once

#include <optional>

struct lua_State;

bool RegisterOptionsScreen2(lua_State* L);

// The script's "OptionScreen_SetOptionsSettings"(sound, music, fullScreen,
// customCursor).
void CallOptionScreenSetOptionsSettings(float sound, float music, bool fullScreen, bool customCursor);
// The script's "OptionScreen_OnMouseMove"(dx, dy).
void CallOptionScreenOnMouseMove(float dx, float dy);
// The script getter's result as T (float or bool), or nothing when the call
// failed; *wrongType is set when it answered a value of another type.
template <class T>
std::optional<T> CallOptionScreenGetter(const char* getter, bool* wrongType);
extern template std::optional<float> CallOptionScreenGetter<float>(const char*, bool*);
extern template std::optional<bool> CallOptionScreenGetter<bool>(const char*, bool*);
