-- PauseScreen.lua: the screen shown while the game is paused because the
-- window lost the focus. The pause screen runs this file when it is made
-- and whenever it comes back to the top; its global is pauseScreen. It
-- calls:
--   OnCreateContent()  once, when the screen is made: a shade over the
--                      whole screen, a panel and two texts; no buttons,
--                      because any key or click ends the pause;
--   OnUpdate(dt)       every frame, also while another screen's file owns
--                      these names: it does nothing;
--   OnFreeContent()    when a screen is deleted; the content dies with its
--                      screen, so it does nothing.
-- Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

function OnCreateContent()
  Log("PauseScreen.lua: OnCreateContent")
  local screen = pauseScreen
  PauseScreen = {
    -- The pause screen's own pictures: it may open while the main menu
    -- fades out, and the menu frees the shared ones when it goes.
    shade = Parts.Sprite(screen, "PauseScreenShade", 512, 384, 1),
    panel = Parts.Sprite(screen, "PauseScreenPanel", 512, 384, 2),
    title = Parts.Text(screen, "TitleFont", "PAUSED", 512, 334, 3),
    hint = Parts.Text(screen, "GUITextFont", "PAUSE_HINT", 512, 398, 3),
  }
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("PauseScreen.lua: OnFreeContent")
end
