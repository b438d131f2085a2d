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

-- A texture of main.res shown whole, centred on (x, y).
local function Sprite(name, x, y, z)
  local sprite = CreateSprite()
  sprite:SetSprite(name)
  sprite:AttachTo(pauseScreen)
  sprite:SetXY(x, y)
  sprite:SetZ(z)
  return sprite
end

local function Text(font, key, y)
  local text = CreateTextEntity(font, key)
  text:AttachTo(pauseScreen)
  text:SetXY(512, y)
  text:SetZ(3)
  return text
end

function OnCreateContent()
  Log("PauseScreen.lua: OnCreateContent")
  PauseScreen = {
    -- The pause screen's own pictures: it may open while the main menu
    -- fades out, and the menu frees the shared ones when it goes.
    shade = Sprite("PauseScreenShade", 512, 384, 1),
    panel = Sprite("PauseScreenPanel", 512, 384, 2),
    title = Text("TitleFont", "PAUSED", 334),
    hint = Text("GUITextFont", "PAUSE_HINT", 398),
  }
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("PauseScreen.lua: OnFreeContent")
end
