-- HintParts.lua: the body of the three hint window scripts (HintScreen.lua,
-- HintScreenWithoutButtons.lua, HintScreenWithoutButtons2.lua). A hint
-- script runs this file at its top and hands HintParts.Window its own name
-- and whether its window has a button; that defines the window's callbacks
-- (below), which write their Log rows under the script's file name and
-- keep the window's pieces in the global table of the script's name. The
-- window is laid out around the screen centre (512, 384); the hint window
-- moves itself so that the centre lands where the level asked.
-- The hint window calls, in this order:
--   OnCreateContent()        once, when the window is made: the note, its
--                            title, its text and the check box
--                            "MSG_DISABLE_TUTORIAL" with its label; with a
--                            button, "YES" captioned "OK" at the bottom
--                            right;
--   OnSetCaptionText(text)   once, after the content: the title;
--   OnSetQuestionText(text)  once, after the caption: the hint;
--   HintDialogChangeCheckboxState(hintsOff)  each time the check box is
--                            clicked: the tick shows while hints are off;
--   OnUpdate(dt)             every frame, also while another screen's file
--                            owns these names: it does nothing;
--   OnFreeContent()          when a window is deleted; the content dies
--                            with its screen, so it does nothing.
-- Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

local HintParts = {}

local CENTRE_X, CENTRE_Y = 512, 384
local TEXT_WIDTH = 360
local TEXT_FONT = "GUITextFont"
-- Dark ink on the light note.
local INK = "0xFF4A2C0C"
local BOX_X, BOX_Y = CENTRE_X - 176, CENTRE_Y + 72

-- The window's pieces, as the table of them.
function HintParts.Build(screen, withButton)
  local pieces = {
    window = Parts.Sprite(screen, "HintWindow", CENTRE_X, CENTRE_Y, 1),
    caption = Parts.Text(screen, "GUICaptionFont", "", CENTRE_X, CENTRE_Y - 96, 2),
    text = Parts.Text(screen, TEXT_FONT, "", CENTRE_X, CENTRE_Y - 60, 2),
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
  if withButton then pieces.ok = Parts.Button(screen, "Dialog", "YES", "OK", CENTRE_X + 110, BOX_Y, 3) end
  return pieces
end

-- Defines the callbacks of the hint script `name` (its file name without
-- ".lua"), whose window has the "OK" button when withButton is true: those
-- of ScreenParts.Dialog, and the check box's.
function HintParts.Window(name, withButton)
  Parts.Dialog(name, function(screen) return HintParts.Build(screen, withButton) end, TEXT_FONT, TEXT_WIDTH)

  function HintDialogChangeCheckboxState(hintsOff)
    Log(name .. ".lua: HintDialogChangeCheckboxState " .. tostring(hintsOff))
    _G[name].tick:SetVisible(hintsOff)
  end
end

return HintParts
