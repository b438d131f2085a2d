// Registration of the script classes "ScreenEntity", "ButtonListener" and
// "QuestionListener": classes without methods that script classes of
// screens name as their bases.
#pragma once

struct lua_State;

namespace OrvexFramework {
bool RegisterScreenEntity(lua_State* L);
bool RegisterButtonListener(lua_State* L);
bool RegisterQuestionListener(lua_State* L);
}  // namespace OrvexFramework
