-- Buttons of the showcase, in a column along the left edge: a sprite
-- button, a ring whose transparent hole takes no clicks, and an animated
-- button.
-- Each press plays "OnButtonPress" and says in the text below which button
-- it was. Showcase.lua runs this file and calls BuildDemoButtons() in the
-- running program, once the game fonts are loaded.
-- Written for Lua 5.2.

DemoButtons = { presses = 0, last = "" }

local function Pressed(what)
  local d = DemoButtons
  d.presses = d.presses + 1
  d.last = what
  PlaySound("OnButtonPress")
  d.text:SetText(what .. " pressed (" .. d.presses .. ")")
end

function OnDemoPlayDown() Pressed("Play") end
function OnDemoRingDown() Pressed("Ring") end
function OnDemoSpinDown() Pressed("Spin") end

local function Caption(button, font, text)
  local caption = button:GetCaption()
  caption:SetFont(font)
  caption:SetText(text)
end

local function SpriteButton(looks, name, x, y, font, text, onDown)
  local b = CreateButton(looks .. "Up", looks .. "Over", looks .. "Down", name, nil)
  b:SetXY(x, y)
  Caption(b, font, text)
  b:SetOnMouseDown(onDown)
  return b
end

function BuildDemoButtons()
  -- Only in the running program: it registers itself after GameInit.lua
  -- and loads the game fonts the captions use.
  if rawget(_G, "GetGameApp") == nil then
    return
  end
  local d = DemoButtons
  d.play = SpriteButton("DemoButton", "DemoPlay", 150, 240, "GUICaptionFont", "Play", "OnDemoPlayDown")
  d.ring = SpriteButton("DemoRing", "DemoRing", 150, 340, "GUIFont", "Ring", "OnDemoRingDown")

  d.spin = CreateAnimButton("DemoButtonSpin", "DemoSpin", nil)
  d.spin:SetXY(150, 450)
  d.spin:GetAnimation():Play()
  d.spin:SetOnMouseDown("OnDemoSpinDown")

  d.text = CreateTextEntity("TextFont", "")
  d.text:SetName("DemoButtonsText")
  d.text:SetText("Press a button")
  d.text:SetXY(150, 600)
end
