-- ScreenParts.lua: the pieces every screen script builds its window from:
-- the dialogs, the menus, the in-game menu, the players, help, options,
-- credits, ending, pause and intro screens, the comic screen, the hint
-- windows (through HintParts.lua) and the mini-games. A script runs this
-- file at its top, with the same path relative to the program folder, and
-- keeps the table it returns in a local: the file sets no global, so a
-- screen script still adds only its callbacks. Every piece is attached to
-- the screen it is given and placed on it. Written for Lua 5.2.

local ScreenParts = {}

-- A texture of main.res shown whole, centred on (x, y).
function ScreenParts.Sprite(screen, name, x, y, z)
  local sprite = CreateSprite()
  sprite:SetSprite(name)
  sprite:AttachTo(screen)
  sprite:SetXY(x, y)
  sprite:SetZ(z)
  return sprite
end

-- The text of `key` (the empty key: no text yet, a callback of the screen
-- fills it) centred on (x, y).
function ScreenParts.Text(screen, font, key, x, y, z)
  local text = CreateTextEntity(font, key)
  text:AttachTo(screen)
  text:SetXY(x, y)
  text:SetZ(z)
  return text
end

-- A captioned button named `name` (the name its screen acts on and a
-- dialog answers with), centred on (x, y) at depth z. Its look is one of
-- the button looks of main.res, "Dialog" or "Menu" (their "Up", "Over" and
-- "Down" pictures); its caption is the text of `key` in the buttons' font,
-- or nothing yet when the key is nil (the screen captions it later). The
-- screen hears its presses.
function ScreenParts.Button(screen, look, name, key, x, y, z)
  local button = CreateButton(look .. "ButtonUp", look .. "ButtonOver", look .. "ButtonDown", name, screen)
  button:AttachTo(screen)
  button:SetXY(x, y)
  button:SetZ(z)
  local caption = button:GetCaption()
  caption:SetFont("GUIFont")
  if key ~= nil then caption:SetText(GetTextString(key)) end
  return button
end

-- An invisible button named `name` over the whole screen at depth z, so
-- that a click anywhere reaches the screen as its press.
function ScreenParts.ClickAnywhere(screen, name, z)
  local button = CreateButton("IntroSkip", "IntroSkip", "IntroSkip", name, screen)
  button:SetRect(0, 0, 1024, 768)
  button:AttachTo(screen)
  button:SetZ(z)
  return button
end

return ScreenParts
