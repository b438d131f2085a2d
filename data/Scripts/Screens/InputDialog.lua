-- InputDialog.lua: the dialog in which the player types a name. The input
-- dialog runs this file when it is made and whenever it comes back to the
-- top; its global is dialogScreen. The dialog then calls, in this order:
--   OnCreateContent()        once, when the dialog is made: the window,
--                            the caption, the question, the field with the
--                            value, and the buttons "YES" and "NO";
--   OnSetCaptionText(text)   once, after the content;
--   OnSetQuestionText(text)  once, after the caption;
--   OnSetValue(text)         at the start and after every change of the
--                            value: the value followed by the caret "|";
--   OnUpdate(dt)             every frame, also while another dialog's file
--                            owns these names: it does nothing;
--   OnFreeContent()          when a dialog is deleted; the content dies with
--                            its screen, so it does nothing.
-- Only "YES" and "NO" close the dialog. The window is laid out around the
-- screen centre (512, 384). Written for Lua 5.2.

local CENTRE_X, CENTRE_Y = 512, 384
local TEXT_WIDTH = 480
local TEXT_FONT = "GUITextFont"

-- A texture of main.res shown whole, centred on (x, y).
local function Sprite(name, x, y, z)
  local sprite = CreateSprite()
  sprite:SetSprite(name)
  sprite:AttachTo(dialogScreen)
  sprite:SetXY(x, y)
  sprite:SetZ(z)
  return sprite
end

local function Text(font, x, y, z)
  local text = CreateTextEntity(font, "")
  text:AttachTo(dialogScreen)
  text:SetXY(x, y)
  text:SetZ(z)
  return text
end

local function Button(name, key, x)
  local button = dialogScreen:AddButton(x, CENTRE_Y + 100, 3, "DialogButtonUp", "DialogButtonOver",
                                        "DialogButtonDown", name)
  local caption = button:GetCaption()
  caption:SetFont("GUIFont")
  caption:SetText(GetTextString(key))
  return button
end

function OnCreateContent()
  Log("InputDialog.lua: OnCreateContent")
  InputDialog = {
    window = Sprite("DialogWindow", CENTRE_X, CENTRE_Y, 1),
    field = Sprite("DialogInputField", CENTRE_X, CENTRE_Y + 24, 2),
    caption = Text("GUICaptionFont", CENTRE_X, CENTRE_Y - 134, 2),
    question = Text(TEXT_FONT, CENTRE_X, CENTRE_Y - 56, 2),
    value = Text("GUIFont", CENTRE_X, CENTRE_Y + 12, 3),
    yes = Button("YES", "OK", CENTRE_X - 110),
    no = Button("NO", "NO", CENTRE_X + 110),
  }
end

function OnSetCaptionText(text)
  Log("InputDialog.lua: OnSetCaptionText [" .. text .. "]")
  InputDialog.caption:SetText(text)
end

function OnSetQuestionText(text)
  Log("InputDialog.lua: OnSetQuestionText [" .. text .. "]")
  local question = InputDialog.question
  question:SetText(AddNewLineMarkersByWidth(TEXT_FONT, question:GetTracking(), text, TEXT_WIDTH))
end

function OnSetValue(text)
  Log("InputDialog.lua: OnSetValue [" .. text .. "]")
  InputDialog.value:SetText(text)
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("InputDialog.lua: OnFreeContent")
end
