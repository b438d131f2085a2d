-- DialogParts.lua: the pieces the dialog scripts (DialogScreen.lua,
-- OKScreen.lua, InputDialog.lua and InfoScreen.lua) build their windows
-- from. A dialog script runs this file at its top, with the same path
-- relative to the program folder, and keeps the table it returns in a
-- local: the file sets no global, so a dialog script still adds only its
-- callbacks. Every piece is attached to the screen it is given and placed
-- on it. Written for Lua 5.2.

local DialogParts = {}

-- A texture of main.res shown whole, centred on (x, y).
function DialogParts.Sprite(screen, name, x, y, z)
  local sprite = CreateSprite()
  sprite:SetSprite(name)
  sprite:AttachTo(screen)
  sprite:SetXY(x, y)
  sprite:SetZ(z)
  return sprite
end

-- A text made empty, centred on (x, y); a callback of the dialog fills it.
function DialogParts.Text(screen, font, x, y, z)
  local text = CreateTextEntity(font, "")
  text:AttachTo(screen)
  text:SetXY(x, y)
  text:SetZ(z)
  return text
end

-- A dialog button named `name` (the name the dialog answers with),
-- captioned with the text of `key`.
function DialogParts.Button(screen, name, key, x, y)
  local button = screen:AddButton(x, y, 3, "DialogButtonUp", "DialogButtonOver", "DialogButtonDown", name)
  local caption = button:GetCaption()
  caption:SetFont("GUIFont")
  caption:SetText(GetTextString(key))
  return button
end

return DialogParts
