-- InputDialog.lua: the dialog in which the player types a name. The input
-- dialog runs this file when it is made and whenever it comes back to the
-- top; its global is dialogScreen. The dialog then calls, in this order:
--   OnCreateContent()        once, when the dialog is made: the window,
--                            the caption, the question, the field with the
--                            value, and the buttons "YES" and "NO";
--   OnSetCaptionText(text)   once, after the content;
--   OnSetQuestionText(text)  once, after the caption;
--   OnSetValue(text)         at the start and after every change of the
--                            value: the value followed by the caret "|",
--                            drawn centred in the field;
--   OnRefuseCharacter()      after a frame in which a typed character was
--                            not taken: the field's frame and the name in
--                            it turn red for REFUSED_TIME seconds;
--   InputDialog_OnRefusalOver(dialog)  by the dialog's own timer,
--                            REFUSED_TIME seconds after a refusal, for the
--                            dialog that refused: once its last refusal is
--                            over, its field looks plain again;
--   OnUpdate(dt)             every frame, also while another dialog's file
--                            owns these names: it does nothing;
--   OnFreeContent()          when a dialog is deleted; the content dies with
--                            its screen, so it does nothing.
-- Only "YES" and "NO" close the dialog. The window is laid out around the
-- screen centre (512, 384); its pieces are those of ScreenParts.lua.
-- Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

local CENTRE_X, CENTRE_Y = 512, 384
local TEXT_WIDTH = 480
local TEXT_FONT = "GUITextFont"
local FIELD_Y = CENTRE_Y + 24
-- The refusal: the tint of the field and of the name in it, and how long
-- it lasts (seconds). It is timed on the dialog's timer, on the game's
-- clock: OnUpdate may be called several times a frame (the players screen
-- under the dialog calls it too), so it cannot count the time.
local REFUSED_COLOUR = "0xFFFF5040"
local PLAIN_COLOUR = "0xFFFFFFFF"
local REFUSED_TIME = 0.8

function OnCreateContent()
  Log("InputDialog.lua: OnCreateContent")
  local screen = dialogScreen
  InputDialog = {
    window = Parts.Sprite(screen, "DialogWindow", CENTRE_X, CENTRE_Y, 1),
    field = Parts.Sprite(screen, "DialogInputField", CENTRE_X, FIELD_Y, 2),
    caption = Parts.Text(screen, "GUICaptionFont", "", CENTRE_X, CENTRE_Y - 134, 2),
    question = Parts.Text(screen, TEXT_FONT, "", CENTRE_X, CENTRE_Y - 56, 2),
    -- Centred on the field both ways: the font draws a line's middle on y.
    value = Parts.Text(screen, "GUIFont", "", CENTRE_X, FIELD_Y, 3),
    yes = Parts.Button(screen, "Dialog", "YES", "OK", CENTRE_X - 110, CENTRE_Y + 100, 3),
    no = Parts.Button(screen, "Dialog", "NO", "NO", CENTRE_X + 110, CENTRE_Y + 100, 3),
    -- The refusals whose time is not over yet.
    refusals = 0,
  }
end

function OnSetCaptionText(text)
  Log("InputDialog.lua: OnSetCaptionText [" .. text .. "]")
  InputDialog.caption:SetText(text)
end

-- The program passes the fixed word "INPUT" as the question: a marker, not
-- a text for the player, who reads instead what the name may hold.
function OnSetQuestionText(text)
  Log("InputDialog.lua: OnSetQuestionText [" .. text .. "]")
  local question = InputDialog.question
  if text == "INPUT" then text = GetTextString("ENTERNAME_RULES") end
  Parts.SetWrappedText(question, TEXT_FONT, TEXT_WIDTH, text)
end

function OnSetValue(text)
  Log("InputDialog.lua: OnSetValue [" .. text .. "]")
  InputDialog.value:SetText(text)
end

local function ShowRefused(dialog, refused)
  local colour = refused and REFUSED_COLOUR or PLAIN_COLOUR
  dialog.field:SetColor(colour)
  dialog.value:SetColor(colour)
end

-- The timer's call is bound to the dialog that refused: another question
-- may have run this file since (one asked again while this one fades
-- out), and InputDialog is then that one's.
function OnRefuseCharacter()
  Log("InputDialog.lua: OnRefuseCharacter")
  local dialog = InputDialog
  dialog.refusals = dialog.refusals + 1
  ShowRefused(dialog, true)
  Timer(function() InputDialog_OnRefusalOver(dialog) end, REFUSED_TIME, dialogScreen:GetTimer())
end

-- The timer goes with its dialog, and calls nothing once the dialog
-- closes, so the dialog's content is still there.
function InputDialog_OnRefusalOver(dialog)
  if dialog == nil or dialog.refusals <= 0 then return end
  Log("InputDialog.lua: InputDialog_OnRefusalOver")
  dialog.refusals = dialog.refusals - 1
  if dialog.refusals == 0 then ShowRefused(dialog, false) end
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("InputDialog.lua: OnFreeContent")
end
