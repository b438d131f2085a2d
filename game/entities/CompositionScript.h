// Registration of the script classes "CompositionElement" and
// "CompositionSequence".
#pragma once

struct lua_State;

// "CompositionElement" with "CreateCompositionElement".
bool RegisterCompositionElement(lua_State* L);
// "CompositionSequence" with "CreateCompositionSequence".
bool RegisterCompositionSequence(lua_State* L);
