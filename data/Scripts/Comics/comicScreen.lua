-- comicScreen.lua: the comic screen, on which the story's cut-scenes play.
-- The comic screen runs this file when it is made and whenever it comes
-- back to the top; its global is comicScreen. It calls:
--   OnCreateContent()         once, when the screen is made: a veil over
--                             the scene below and the speech panel with
--                             its (still empty) line;
--   SetComicText(text, colour) for every line a character speaks: the line
--                             in the speaker's colour ("0xAARRGGBB");
--   OnUpdate(dt)              every frame, also while another screen's file
--                             owns these names: it does nothing;
--   OnFreeContent()           when a screen is deleted; the content dies
--                             with its screen, so it does nothing.
-- The characters are not this file's: the comics manager shows, dims and
-- hides them in front of the veil and behind the panel.
-- Written for Lua 5.2.

local PANEL_X, PANEL_Y = 572, 130
local TEXT_Y = 72
local TEXT_WIDTH = 580
local TEXT_FONT = "ComicsTextFont"

-- A texture of main.res shown whole, centred on (x, y).
local function Sprite(name, x, y, z)
  local sprite = CreateSprite()
  sprite:SetSprite(name)
  sprite:AttachTo(comicScreen)
  sprite:SetXY(x, y)
  sprite:SetZ(z)
  return sprite
end

function OnCreateContent()
  Log("comicScreen.lua: OnCreateContent")
  local text = CreateTextEntity(TEXT_FONT, "")
  text:AttachTo(comicScreen)
  text:SetXY(PANEL_X, TEXT_Y)
  text:SetZ(6)
  ComicScreen = {
    -- Behind the characters, which stand at depth 1.
    veil = Sprite("PauseShade", 512, 384, -1),
    panel = Sprite("ComicPanel", PANEL_X, PANEL_Y, 5),
    text = text,
  }
end

function SetComicText(text, colour)
  Log("comicScreen.lua: SetComicText [" .. text .. "] " .. colour)
  local line = ComicScreen.text
  line:SetText(AddNewLineMarkersByWidth(TEXT_FONT, line:GetTracking(), text, TEXT_WIDTH))
  line:SetColor(colour)
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("comicScreen.lua: OnFreeContent")
end
