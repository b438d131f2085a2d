-- Effectors and cut-out compositions of the demo, built by Lua alone, on
-- the right of the screen:
--   * a star that slides along the top again and again (loop),
--   * a gem that pulses (ping-pong),
--   * a star that fades out over and over (reverse, looped),
--   * a gem that starts a second late and blinks while it turns (a
--     self-registering effector with a life window),
--   * a crane of four parts hanging from each other, turning around their
--     joints, clipped to a window, with a lamp lit only part of the time,
--   * a ribbon that slides in once; its sequence logs a row when it ends.
-- Showcase.lua runs this file and calls BuildDemoEffectors(). Written for Lua 5.2.

DemoEffectors = {}

-- A sprite cut from the demo sheet, turning and scaling about its middle.
local function SheetSprite(name, x1, y1, w, h, x, y)
  local sprite = CreateSprite()
  sprite:SetName(name)
  sprite:SetSprite("DemoSheet")
  local r = Rect()
  r.x1, r.y1, r.x2, r.y2 = x1, y1, w, h
  sprite:SetTextureRect(r)
  sprite:SetHotSpot(w / 2, h / 2)
  sprite:SetXY(x, y)
  return sprite
end

local function Part(name, file, hotX, hotY, x, y)
  local part = CreateCompositionElement("data/Textures/" .. file)
  part:SetName(name)
  part:SetHotSpot(hotX, hotY)
  part:SetXY(x, y)
  return part
end

function OnDemoRibbonEnded(sequence)
  DemoEffectors.ribbonEnded = true
  Log("DemoEffectors: the ribbon's sequence ended at " .. sequence:GetCurrentTime())
end

function BuildDemoEffectors()
  -- Only the running program has a screen to show it on.
  if rawget(_G, "GetGameApp") == nil then
    return
  end
  local d = DemoEffectors

  -- Slides from x 680 to 980 in 3 s, then starts over.
  d.slider = SheetSprite("DemoEffectorSlider", 128, 0, 64, 64, 680, 80)
  d.slide = CreateAnimationEffector()
  d.slide:AttachTo(d.slider)
  d.slide:SetKey(1, 0, 680)
  d.slide:SetKey(1, 3, 980)
  d.slide:SetMode(4)
  d.slide:Play()

  -- Grows to two and a half times its size and back, 0.6 s each way.
  d.pulser = SheetSprite("DemoEffectorPulser", 224, 0, 32, 32, 720, 180)
  d.pulse = CreateAnimationEffector()
  d.pulse:AttachTo(d.pulser)
  d.pulse:SetKey(5, 0, 1)
  d.pulse:SetKey(5, 0.6, 2.5)
  d.pulse:SetMode(8)
  d.pulse:Play()

  -- Played backwards from full opacity to nothing in 1.5 s, over and over.
  d.fader = SheetSprite("DemoEffectorFader", 128, 0, 64, 64, 830, 180)
  d.fade = CreateAnimationEffector()
  d.fade:AttachTo(d.fader)
  d.fade:SetKey(4, 0, 0)
  d.fade:SetKey(4, 1.5, 1)
  d.fade:SetMode(1 + 4)
  d.fade:Play()

  -- Waits a second, then turns once a second, shown only in the second
  -- half of each turn.
  d.blinker = SheetSprite("DemoEffectorBlinker", 224, 0, 32, 32, 940, 180)
  d.blink = CreateAnimationEffectorAE()
  d.blink:AttachTo(d.blinker)
  d.blink:SetKey(3, 0, 0)
  d.blink:SetKey(3, 1, 6.2831855)
  d.blink:SetLifeTime(0.5, 1)
  d.blink:SetMode(4)
  d.blink:PlayAt(1)

  -- The crane: a foot, an arm turning about its shoulder, a forearm about
  -- its elbow and a lamp at the hand. Each part stands in the picture of
  -- the part it hangs from. The first part added is drawn on top.
  d.anchor = CreateSprite()
  d.anchor:SetName("DemoEffectorAnchor")
  local crane = CreateCompositionSequence()
  crane:SetName("DemoCrane")
  local lamp = Part("lamp", "demo_part_lamp.png", 12, 12, 72, 8)
  local forearm = Part("forearm", "demo_part_forearm.png", 8, 8, 90, 10)
  local arm = Part("arm", "demo_part_arm.png", 10, 10, 48, 10)
  local foot = Part("foot", "demo_part_base.png", 48, 20, 880, 720)
  crane:AddElement(lamp)
  crane:AddElement(forearm)
  crane:AddElement(arm)
  crane:AddElement(foot)
  crane:RegisterParentInfo("arm", "foot")
  crane:RegisterParentInfo("forearm", "arm")
  crane:RegisterParentInfo("lamp", "forearm")
  local a = arm:GetEffector()
  a:SetKey(3, 0, -2.4)
  a:SetKey(3, 1.5, -0.9)
  a:SetKey(3, 3, -2.4)
  local f = forearm:GetEffector()
  f:SetKey(3, 0, 0.9)
  f:SetKey(3, 1.5, -0.6)
  f:SetKey(3, 3, 0.9)
  local l = lamp:GetEffector()
  l:SetKey(5, 0, 1)
  l:SetKey(5, 1.5, 1.6)
  l:SetKey(5, 3, 1)
  l:SetLifeTime(1, 2.25)
  crane:SetDuration(3)
  crane:SetCyclic(true)
  crane:SetClippingRect(740, 600, 270, 160)
  crane:AttachTo(d.anchor)
  crane:Play()
  d.crane = crane

  -- The ribbon slides in from the right edge in 1.5 s and stays; its
  -- sequence ends after 2 s.
  local once = CreateCompositionSequence()
  once:SetName("DemoRibbon")
  local ribbon = Part("ribbon", "demo_part_ribbon.png", 0, 0, 1030, 250)
  local r = ribbon:GetEffector()
  r:SetKey(1, 0, 1030)
  r:SetKey(1, 1.5, 790)
  once:AddElement(ribbon)
  once:SetDuration(2)
  once:SetDestroysOnEnd(false)
  once:SetEndAction("OnDemoRibbonEnded")
  once:AttachTo(d.anchor)
  once:Play()
  d.ribbon = once
  d.ribbonEnded = false
end
