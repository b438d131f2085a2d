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
-- pieces are those of ScreenParts.lua. Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

local CENTRE_X, CENTRE_Y = 512, 384
local TEXT_WIDTH = 420
local TEXT_FONT = "GUITextFont"
-- The message's lines stand this far apart; the message is centred in the
-- window, below the caption when there is one.
local LINE_HEIGHT = 20
local CAPTION_Y = CENTRE_Y - 110

function OnCreateContent()
  Log("InfoScreen.lua: OnCreateContent")
  local screen = dialogScreen
  InfoScreen = {
    window = Parts.Sprite(screen, "InfoWindow", CENTRE_X, CENTRE_Y, 1),
    caption = Parts.Text(screen, "GUICaptionFont", "", CENTRE_X, CAPTION_Y, 2),
    text = Parts.Text(screen, TEXT_FONT, "", CENTRE_X, CENTRE_Y - 80, 2),
    -- Any click closes the screen: the player is told so at its foot.
    hint = Parts.Text(screen, TEXT_FONT, "", CENTRE_X, CENTRE_Y + 86, 2),
    captioned = false,
  }
  InfoScreen.hint:SetText(GetTextString("INFO_CLOSE_HINT"))
  InfoScreen.hint:SetOpacity(0.6)
end

function OnSetCaptionText(text)
  Log("InfoScreen.lua: OnSetCaptionText [" .. text .. "]")
  InfoScreen.caption:SetText(text)
  InfoScreen.captioned = text ~= ""
end

function OnSetQuestionText(text)
  Log("InfoScreen.lua: OnSetQuestionText [" .. text .. "]")
  local message = InfoScreen.text
  local wrapped = AddNewLineMarkersByWidth(TEXT_FONT, message:GetTracking(), text, TEXT_WIDTH)
  local _, breaks = string.gsub(wrapped, "\n", "")
  local middle = InfoScreen.captioned and CENTRE_Y + 10 or CENTRE_Y
  message:SetText(wrapped)
  message:SetY(middle - (breaks + 1) * LINE_HEIGHT / 2)
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("InfoScreen.lua: OnFreeContent")
end
