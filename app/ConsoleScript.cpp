// The script class "Console": the console's script methods. The Lua global
// of that name is the console object itself (set when the console is made).
#include "app/ConsoleScript.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include "app/Console.h"
#include "framework/script/ScriptCalls.h"
#include "framework/script/ScriptRegistration.h"

namespace {

// BlockExecution as scripts call it: the position of the calling script
// (stack level 1, "Sln") names where it waits.
void BlockFromScript(CConsole& console, lua_State* state) {
  lua_Debug info{};
  std::string source;
  int line = 0;
  if (lua_getstack(state, 1, &info) && lua_getinfo(state, "Sln", &info)) {
    source = info.source ? info.source : "";
    line = info.currentline;
  }
  console.BlockExecution(source, line);
}

bool RegisterConsoleClass(lua_State* state) {
  using namespace luabind;
  module(state)[class_<CConsole>("Console")
                    .def("Log", &CConsole::Log)
                    .def("RegisterCommand", &CConsole::RegisterCommand)
                    .def("BlockExecution", &BlockFromScript)];
  return true;
}

}  // namespace

bool RegisterConsole(lua_State* state) {
  // luabind ends the program on a second registration of a class.
  return RegisterOncePerState(state, "Console", &RegisterConsoleClass);
}

void SetConsoleGlobal(CConsole* console) { SetScriptGlobal<CConsole>("Console", console); }
