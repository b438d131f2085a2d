-- HintParts.lua: the pieces the three hint window scripts (HintScreen.lua,
-- HintScreenWithoutButtons.lua, HintScreenWithoutButtons2.lua) build their
-- windows from. A hint script runs this file at its top and keeps the table
-- it returns in a local: the file sets no global, so a hint script still
-- adds only its callbacks. The window is laid out around the screen centre
-- (512, 384); the hint window moves itself so that the centre lands where
-- the level asked. Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/DialogParts.lua")

local HintParts = {}

local CENTRE_X, CENTRE_Y = 512, 384
local TEXT_WIDTH = 360
local TEXT_FONT = "GUITextFont"
-- Dark ink on the light note.
local INK = "0xFF4A2C0C"
local BOX_X, BOX_Y = CENTRE_X - 176, CENTRE_Y + 72

-- The note, its title, its text and the check box "MSG_DISABLE_TUTORIAL"
-- with its label; with a button, "YES" captioned "OK" at the bottom right.
-- Answers the table of the pieces.
function HintParts.Build(screen, withButton)
  local pieces = {
    window = Parts.Sprite(screen, "HintWindow", CENTRE_X, CENTRE_Y, 1),
    caption = Parts.Text(screen, "GUICaptionFont", CENTRE_X, CENTRE_Y - 96, 2),
    text = Parts.Text(screen, TEXT_FONT, CENTRE_X, CENTRE_Y - 60, 2),
    box = screen:AddButton(BOX_X, BOX_Y, 4, "CheckBoxUp", "CheckBoxOver", "CheckBoxDown", "MSG_DISABLE_TUTORIAL"),
    tick = Parts.Sprite(screen, "CheckBoxTick", BOX_X, BOX_Y, 6),
    label = CreateTextEntity(TEXT_FONT, "TUTORIAL_DISABLE"),
  }
  pieces.caption:SetColor(INK)
  pieces.text:SetColor(INK)
  pieces.label:AttachTo(screen)
  pieces.label:SetTextAlignment(0)
  pieces.label:SetXY(BOX_X + 30, BOX_Y - 12)
  pieces.label:SetZ(2)
  pieces.label:SetColor(INK)
  pieces.tick:SetVisible(false)
  if withButton then pieces.ok = Parts.Button(screen, "YES", "OK", CENTRE_X + 110, BOX_Y) end
  return pieces
end

function HintParts.SetCaption(pieces, text)
  pieces.caption:SetText(text)
end

function HintParts.SetText(pieces, text)
  local line = pieces.text
  line:SetText(AddNewLineMarkersByWidth(TEXT_FONT, line:GetTracking(), text, TEXT_WIDTH))
end

-- The tick shows while the hints are off.
function HintParts.SetChecked(pieces, hintsOff)
  pieces.tick:SetVisible(hintsOff)
end

return HintParts
