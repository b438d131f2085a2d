-- MenuParts.lua: the pieces the menu screens' scripts (OptionsScreen.lua,
-- ProfilesScreen.lua, HelpScreen.lua, InGameMenuScreen.lua and
-- CreditsScreen.lua) build their windows from. A script runs this file at
-- its top, with the same path relative to the program folder, and keeps the
-- table it returns in a local: the file sets no global, so a screen script
-- still adds only its callbacks. Every piece is attached to the screen it is
-- given and placed on it. Written for Lua 5.2.

local MenuParts = {}

-- A texture of main.res shown whole, centred on (x, y): the dialogs' own.
MenuParts.Sprite = dofile("data/Scripts/Screens/DialogParts.lua").Sprite

-- The text of `key` (or nothing for an empty key) centred on (x, y).
function MenuParts.Text(screen, font, key, x, y, z)
  local text = CreateTextEntity(font, key)
  text:AttachTo(screen)
  text:SetXY(x, y)
  text:SetZ(z)
  return text
end

-- A menu button named `name` (the name the screen acts on), captioned with
-- the text of `key`. The screen's class decides what its "AddButton" is.
function MenuParts.Button(screen, name, key, x, y)
  local button = screen:AddButton(x, y, 5, "MenuButtonUp", "MenuButtonOver", "MenuButtonDown", name)
  local caption = button:GetCaption()
  caption:SetFont("GUIFont")
  caption:SetText(GetTextString(key))
  return button
end

return MenuParts
