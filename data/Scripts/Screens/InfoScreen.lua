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
-- itself is moved so that the centre lands where its creator asked.
-- Written for Lua 5.2.

local CENTRE_X, CENTRE_Y = 512, 384
local TEXT_WIDTH = 420
local TEXT_FONT = "GUITextFont"

local function Text(font, x, y, z)
  local text = CreateTextEntity(font, "")
  text:AttachTo(dialogScreen)
  text:SetXY(x, y)
  text:SetZ(z)
  return text
end

function OnCreateContent()
  Log("InfoScreen.lua: OnCreateContent")
  -- The window: a texture of main.res shown whole, centred.
  local window = CreateSprite()
  window:SetSprite("InfoWindow")
  window:AttachTo(dialogScreen)
  window:SetXY(CENTRE_X, CENTRE_Y)
  window:SetZ(1)
  InfoScreen = {
    window = window,
    caption = Text("GUICaptionFont", CENTRE_X, CENTRE_Y - 110, 2),
    text = Text(TEXT_FONT, CENTRE_X, CENTRE_Y - 80, 2),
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
