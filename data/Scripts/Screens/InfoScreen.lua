-- InfoScreen.lua: the info screen, a message that any click closes. The
-- info screen runs this file when it is made and whenever it comes back to
-- the top; its global is dialogScreen. It then calls, in this order:
--   OnCreateContent()        once, when the screen is made: the window and
--                            its texts;
--   OnSetCaptionText(text)   once, after the content (often empty);
--   OnSetQuestionText(text)  once, after the caption: the message;
--   OnUpdate(dt)             every frame, also while another screen's file
--                            owns these names: it does nothing;
--   OnFreeContent()          when a dialog is deleted; the content dies with
--                            its screen, so it does nothing.
-- The window is laid out around the screen centre (512, 384); the screen
-- itself is moved so that the centre lands where its creator asked. Its
-- pieces are those of DialogParts.lua. Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/DialogParts.lua")

local CENTRE_X, CENTRE_Y = 512, 384
local TEXT_WIDTH = 420
local TEXT_FONT = "GUITextFont"

function OnCreateContent()
  Log("InfoScreen.lua: OnCreateContent")
  local screen = dialogScreen
  InfoScreen = {
    window = Parts.Sprite(screen, "InfoWindow", CENTRE_X, CENTRE_Y, 1),
    caption = Parts.Text(screen, "GUICaptionFont", CENTRE_X, CENTRE_Y - 110, 2),
    text = Parts.Text(screen, TEXT_FONT, CENTRE_X, CENTRE_Y - 80, 2),
  }
end

function OnSetCaptionText(text)
  Log("InfoScreen.lua: OnSetCaptionText [" .. text .. "]")
  InfoScreen.caption:SetText(text)
end

function OnSetQuestionText(text)
  Log("InfoScreen.lua: OnSetQuestionText [" .. text .. "]")
  local message = InfoScreen.text
  message:SetText(AddNewLineMarkersByWidth(TEXT_FONT, message:GetTracking(), text, TEXT_WIDTH))
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("InfoScreen.lua: OnFreeContent")
end
