-- OKScreen.lua: the message of every dialog that only tells something (a
-- warning, a notice). A dialog screen runs this file when it is made and
-- whenever it comes back to the top; its global is dialogScreen. The
-- dialog then calls, in this order:
--   OnCreateContent()        once, when the dialog is made: the window,
--                            the two texts and one button "YES" captioned
--                            with the text of "OK";
--   OnSetCaptionText(text)   once, after the content;
--   OnSetQuestionText(text)  once, after the caption: the message;
--   OnUpdate(dt)             every frame, also while another dialog's file
--                            owns these names: it does nothing;
--   OnFreeContent()          when a dialog is deleted; the content dies with
--                            its screen, so it does nothing.
-- The button's name "YES" is what closes the dialog. The window is laid out
-- around the screen centre (512, 384); its pieces are those of
-- ScreenParts.lua. Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

local CENTRE_X, CENTRE_Y = 512, 384
local TEXT_WIDTH = 480
local TEXT_FONT = "GUITextFont"

function OnCreateContent()
  Log("OKScreen.lua: OnCreateContent")
  local screen = dialogScreen
  OKScreen = {
    window = Parts.Sprite(screen, "DialogWindow", CENTRE_X, CENTRE_Y, 1),
    ok = Parts.Button(screen, "Dialog", "YES", "OK", CENTRE_X, CENTRE_Y + 100, 3),
    caption = Parts.Text(screen, "GUICaptionFont", "", CENTRE_X, CENTRE_Y - 117, 2),
    message = Parts.Text(screen, TEXT_FONT, "", CENTRE_X, CENTRE_Y - 56, 2),
  }
end

function OnSetCaptionText(text)
  Log("OKScreen.lua: OnSetCaptionText [" .. text .. "]")
  OKScreen.caption:SetText(text)
end

function OnSetQuestionText(text)
  Log("OKScreen.lua: OnSetQuestionText [" .. text .. "]")
  local message = OKScreen.message
  message:SetText(AddNewLineMarkersByWidth(TEXT_FONT, message:GetTracking(), text, TEXT_WIDTH))
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("OKScreen.lua: OnFreeContent")
end
