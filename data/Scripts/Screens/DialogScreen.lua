-- DialogScreen.lua: the yes/no question of every dialog that asks one (the
-- quit question, confirmations). A dialog screen runs this file when it is
-- made and whenever it comes back to the top; its global is dialogScreen.
-- The dialog then calls, in this order:
--   OnCreateContent()        once, when the dialog is made: the window,
--                            the two texts and the buttons "YES" and "NO";
--   OnSetCaptionText(text)   once, after the content;
--   OnSetQuestionText(text)  once, after the caption;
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

function OnCreateContent()
  Log("DialogScreen.lua: OnCreateContent")
  local screen = dialogScreen
  DialogScreen = {
    window = Parts.Sprite(screen, "DialogWindow", CENTRE_X, CENTRE_Y, 1),
    caption = Parts.Text(screen, "GUICaptionFont", "", CENTRE_X, CENTRE_Y - 117, 2),
    question = Parts.Text(screen, TEXT_FONT, "", CENTRE_X, CENTRE_Y - 56, 2),
    yes = Parts.Button(screen, "Dialog", "YES", "YES", CENTRE_X - 110, CENTRE_Y + 100, 3),
    no = Parts.Button(screen, "Dialog", "NO", "NO", CENTRE_X + 110, CENTRE_Y + 100, 3),
  }
end

function OnSetCaptionText(text)
  Log("DialogScreen.lua: OnSetCaptionText [" .. text .. "]")
  DialogScreen.caption:SetText(text)
end

function OnSetQuestionText(text)
  Log("DialogScreen.lua: OnSetQuestionText [" .. text .. "]")
  local question = DialogScreen.question
  question:SetText(AddNewLineMarkersByWidth(TEXT_FONT, question:GetTracking(), text, TEXT_WIDTH))
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("DialogScreen.lua: OnFreeContent")
end
