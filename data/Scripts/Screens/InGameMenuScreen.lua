-- InGameMenuScreen.lua: the menu opened during a level. The in-game menu
-- runs this file when it is made and whenever it comes back to the top
-- (after the options or the quit question closed); its global is
-- ingameMenuSceen. It calls:
--   OnCreateContent()  once: a shade over the game, the window, its title
--                      and the buttons "MSG_RESUME", "MSG_OPTIONS" and
--                      "MSG_EXIT";
--   OnUpdate(dt)       every frame, also while another screen's file owns
--                      these names: it does nothing;
--   OnFreeContent()    when a screen is deleted; the content dies with its
--                      screen, so it does nothing.
-- The menu acts on the buttons by their names; Escape closes it too.
-- Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

local CENTRE_X = 512
-- The window's buttons (name, text key, x, y), one below the other.
local BUTTONS = {
  {"MSG_RESUME", "INGAME_RESUME", CENTRE_X, 345},
  {"MSG_OPTIONS", "INGAME_OPTIONS", CENTRE_X, 415},
  {"MSG_EXIT", "INGAME_EXIT", CENTRE_X, 485},
}

function OnCreateContent()
  Log("InGameMenuScreen.lua: OnCreateContent")
  local screen = ingameMenuSceen
  -- The window (400 x 300) stands where the quit question's (560 x 300)
  -- will: the question, opened over the menu, hides all of it.
  InGameMenuScreen = Parts.ShadedWindow(screen, "InGameMenuWindow", 384, "INGAME_MENU", 267, {0, 1, 2})
  InGameMenuScreen.buttons = Parts.Buttons(screen, "Menu", 5, BUTTONS)
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("InGameMenuScreen.lua: OnFreeContent")
end
