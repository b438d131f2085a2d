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

-- The window's buttons, one below the other.
local function Button(screen, name, key, y)
  return Parts.Button(screen, "Menu", name, key, CENTRE_X, y, 5)
end

function OnCreateContent()
  Log("InGameMenuScreen.lua: OnCreateContent")
  local screen = ingameMenuSceen
  InGameMenuScreen = {
    shade = Parts.Sprite(screen, "PauseShade", CENTRE_X, 384, 0),
    -- The window (400 x 300) stands where the quit question's (560 x 300)
    -- will: the question, opened over the menu, hides all of it.
    window = Parts.Sprite(screen, "InGameMenuWindow", CENTRE_X, 384, 1),
    title = Parts.Text(screen, "GUICaptionFont", "INGAME_MENU", CENTRE_X, 267, 2),
    resume = Button(screen, "MSG_RESUME", "INGAME_RESUME", 345),
    options = Button(screen, "MSG_OPTIONS", "INGAME_OPTIONS", 415),
    exit = Button(screen, "MSG_EXIT", "INGAME_EXIT", 485),
  }
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("InGameMenuScreen.lua: OnFreeContent")
end
