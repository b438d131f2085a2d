-- ProfilesScreen.lua: the players screen. The players screen runs this file
-- when it is made and whenever it comes back to the top; its global is
-- profilesScreen. It calls:
--   OnCreateContent()  once, when the screen is made: the window, its
--                      title, a shade over the menu, the frame behind the list of players (the
--                      screen makes the list itself, "PL", 330 x 280
--                      about (512, 426)) and the three buttons below it:
--                      "MSG_NEW_PLAYER", "MSG_DELETE_PLAYER" and "MSG_OK";
--   OnUpdate(dt)       every frame, also while another screen's file owns
--                      these names: it does nothing;
--   OnFreeContent()    when a screen is deleted; the content dies with its
--                      screen, so it does nothing.
-- The screen acts on the buttons by their names. Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

local CENTRE_X = 512
-- Buttons of the dialogs' size (name, text key, x, y): three fit below the
-- list, side by side.
local BUTTONS = {
  {"MSG_NEW_PLAYER", "PLAYERS_NEW", CENTRE_X - 180, 618},
  {"MSG_DELETE_PLAYER", "PLAYERS_DELETE", CENTRE_X, 618},
  {"MSG_OK", "OK", CENTRE_X + 180, 618},
}

function OnCreateContent()
  Log("ProfilesScreen.lua: OnCreateContent")
  local screen = profilesScreen
  ProfilesScreen = Parts.ShadedWindow(screen, "MenuWindow", 404, "PLAYERS", 182, {0.1, 0.2, 0.6})
  ProfilesScreen.frame = Parts.Sprite(screen, "PlayersListFrame", CENTRE_X, 426, 0.5)
  ProfilesScreen.buttons = Parts.Buttons(screen, "Dialog", 5, BUTTONS)
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("ProfilesScreen.lua: OnFreeContent")
end
