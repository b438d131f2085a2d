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
-- screen centre (512, 384). Written for Lua 5.2.

local CENTRE_X, CENTRE_Y = 512, 384
local TEXT_WIDTH = 480
local TEXT_FONT = "GUITextFont"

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
  Log("DialogScreen.lua: OnCreateContent")
  -- The window: a texture of main.res shown whole, centred.
  local window = CreateSprite()
  window:SetSprite("DialogWindow")
  window:AttachTo(dialogScreen)
  window:SetXY(CENTRE_X, CENTRE_Y)
  window:SetZ(1)
  DialogScreen = {
    window = window,
    caption = Text("GUICaptionFont", CENTRE_X, CENTRE_Y - 134, 2),
    question = Text(TEXT_FONT, CENTRE_X, CENTRE_Y - 56, 2),
    yes = Button("YES", "YES", CENTRE_X - 110),
    no = Button("NO", "NO", CENTRE_X + 110),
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
