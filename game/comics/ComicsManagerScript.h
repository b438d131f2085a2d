// The script side of the comics manager: the script class "CComicsManager"
// with its global "GetComicsManager", and the manager's one call into the
// start-up script that answers a number.
#pragma once

struct lua_State;

// "CComicsManager" (no bases, no constructor) and "GetComicsManager"().
bool RegisterComicsManager(lua_State* L);

// The start-up script's "GetScreenLeftIndent"(): the width of the screen's
// left part that the story's pictures keep clear. 0 when the script has no
// such function or it fails (reported by the script host).
float CallGetScreenLeftIndent();
