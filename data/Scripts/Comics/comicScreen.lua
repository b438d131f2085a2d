-- comicScreen.lua: the comic screen, on which the story's cut-scenes play.
-- The comic screen runs this file when it is made and whenever it comes
-- back to the top; its global is comicScreen. It calls:
--   OnCreateContent()         once, when the screen is made: a backdrop
--                             over the scene below, the speech panel with
--                             its (still empty) line, its tail (hidden until
--                             someone speaks) and the cue that a click goes
--                             on;
--   SetComicText(text, colour, x) for every line a character speaks: the
--                             line in the speaker's colour ("0xAARRGGBB"),
--                             the panel's tail pointing at the speaker, who
--                             stands at x on the screen;
--   OnUpdate(dt)              every frame, also while another screen's file
--                             owns these names: it does nothing;
--   OnFreeContent()           when a screen is deleted; the content dies
--                             with its screen, so it does nothing.
-- The characters are not this file's: the comics manager shows, dims and
-- hides them in front of the veil and behind the panel.
-- Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

-- The panel's middle; a line is written centred on it, its lines a little
-- further apart than the font's own spacing.
local PANEL_X, PANEL_Y = 572, 120
local TEXT_WIDTH = 580
local TEXT_FONT = "ComicsTextFont"
local TEXT_SPACING = 1.05
local LINE_HEIGHT = 24
local VEIL_WIDTH = 16  -- the width of the veil's picture
-- The tail leaves the panel's lower edge (y 195) overlapping its border;
-- its picture points down to the left, 96 x 110, its root 30 to 90 pixels
-- from its left edge. It stays under the panel's width.
local TAIL_Y = 242
local TAIL_LEFT_X, TAIL_RIGHT_X = 300, 844
local TAIL_REACH = 80
-- The cue at the panel's lower right: the arrow and the words before it.
local CUE_Y = 176
local CUE_ARROW_X = 868
local CUE_TEXT_RIGHT = 854

function OnCreateContent()
  Log("comicScreen.lua: OnCreateContent")
  local text = CreateTextEntity(TEXT_FONT, "")
  text:AttachTo(comicScreen)
  text:SetXY(PANEL_X, PANEL_Y)
  text:SetZ(6)
  text:SetSpacing(TEXT_SPACING)
  -- Behind the characters, which stand at depth 1. The veil is a strip
  -- with one colour a row, stretched across the whole screen.
  local veil = Parts.Sprite(comicScreen, "ComicVeil", 512, 384, -1)
  veil:SetScaleX(1024 / VEIL_WIDTH)
  local tail = Parts.Sprite(comicScreen, "ComicTail", TAIL_LEFT_X, TAIL_Y, 5.5)
  tail:SetOpacity(0)
  local cue = CreateTextEntity("GUITextFont", "COMIC_GO_ON")
  cue:AttachTo(comicScreen)
  cue:SetZ(6)
  cue:SetXY(CUE_TEXT_RIGHT - cue:GetWidth() / 2, CUE_Y)
  cue:SetColor("0xFFD8C8A0")
  ComicScreen = {
    veil = veil,
    panel = Parts.Sprite(comicScreen, "ComicPanel", PANEL_X, PANEL_Y, 5),
    tail = tail,
    arrow = Parts.Sprite(comicScreen, "ComicGoOn", CUE_ARROW_X, CUE_Y, 6),
    cue = cue,
    text = text,
  }
end

-- The tail points down at the speaker: to the left of the panel's middle
-- as drawn, to the right mirrored; it moves towards the speaker as far as
-- the panel's width lets it.
local function PointTailAt(x)
  local tail = ComicScreen.tail
  if x == nil then
    tail:SetOpacity(0)
    return
  end
  tail:SetOpacity(1)
  if x < PANEL_X then
    tail:SetScaleX(1)
    tail:SetX(math.max(TAIL_LEFT_X, math.min(PANEL_X, x + TAIL_REACH)))
  else
    tail:SetScaleX(-1)
    tail:SetX(math.min(TAIL_RIGHT_X, math.max(PANEL_X, x - TAIL_REACH)))
  end
end

function SetComicText(text, colour, x)
  Log("comicScreen.lua: SetComicText [" .. text .. "] " .. colour)
  PointTailAt(x)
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
