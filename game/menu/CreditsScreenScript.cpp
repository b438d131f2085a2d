/*
 * Exposes the credits screen to Lua: the CreditsScreen class and a global function that builds the
 * scrolling credits node, which reaches the script typed as its VuskEntity base.
 */
#include "game/menu/CreditsScreenScript.h"

#include "game/screens/ScriptedScreenClass.h"
#include "game/menu/CreditsScreen.h"
#include "game/menu/CreditsVisualNode.h"

namespace {

// The node reaches the script as a "VuskEntity": it has no script class.
VuskEntity* CreateNode(OrvexFramework::CEntity* parent, float x, float y, float depth, float clipX,
                       float clipY, float clipWidth, float clipHeight, float wrapLimit, float startOffset) {
  // Only narrows the return type; every argument passes through unchanged.
  return CreateCreditsVisualNode(parent, x, y, depth, clipX, clipY, clipWidth, clipHeight, wrapLimit,
                                 startOffset);
}

}  // namespace

bool RegisterCreditsScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<CreditsScreen>("CreditsScreen"),
                     luabind::def("CreateCreditsVisualNode", &CreateNode)];
  BindScriptedScreenGlobalsAs<CreditsScreen>();
  return true;
}
