-- comicScreen.lua: the comic screen, on which the story's cut-scenes play.
-- The comic screen runs this file when it is made and whenever it comes
-- back to the top; its global is comicScreen. It calls:
--   OnCreateContent()         once, when the screen is made: a backdrop
--                             over the scene below and the speech panel with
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

-- The panel's middle; a line is written centred on it, its lines a little
-- further apart than the font's own spacing.
local PANEL_X, PANEL_Y = 572, 120
local TEXT_WIDTH = 580
local TEXT_FONT = "ComicsTextFont"
local TEXT_SPACING = 1.05
local LINE_HEIGHT = 24
local VEIL_WIDTH = 16  -- the width of the veil's picture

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
  text:SetXY(PANEL_X, PANEL_Y)
  text:SetZ(6)
  text:SetSpacing(TEXT_SPACING)
  -- Behind the characters, which stand at depth 1. The veil is a strip
  -- with one colour a row, stretched across the whole screen.
  local veil = Sprite("ComicVeil", 512, 384, -1)
  veil:SetScaleX(1024 / VEIL_WIDTH)
  ComicScreen = {
    veil = veil,
    panel = Sprite("ComicPanel", PANEL_X, PANEL_Y, 5),
    text = text,
  }
end

function SetComicText(text, colour)
  Log("comicScreen.lua: SetComicText [" .. text .. "] " .. colour)
  local line = ComicScreen.text
  local wrapped = AddNewLineMarkersByWidth(TEXT_FONT, line:GetTracking(), text, TEXT_WIDTH)
  local _, breaks = string.gsub(wrapped, "\n", "")
  line:SetText(wrapped)
  line:SetY(PANEL_Y - (breaks + 1) * LINE_HEIGHT / 2)
  line:SetColor(colour)
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("comicScreen.lua: OnFreeContent")
end
