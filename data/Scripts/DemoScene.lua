-- A scene built by Lua from the demo content: sprites and an animation on
-- a moving parent, texts in several game fonts (one reading "100%", one
-- clipped), a particle system under a parent that turns and scales, and a
-- region that changes a text while the mouse is inside it.
-- Run it with DoFile("data/Scripts/DemoScene.lua") and call BuildDemoScene().
-- Written for Lua 5.2.

DemoScene = {}

function BuildDemoScene()
  local s = DemoScene

  -- A moving parent with two sprites and the ball animation.
  s.stage = CreateSprite()
  s.stage:SetName("DemoStage")
  s.stage:SetXY(512, 300)
  local star = Sprite()
  star:SetName("DemoStar")
  star:SetSprite("DemoSheet")
  star:AttachTo(s.stage)
  s.star = star
  local r = Rect()
  r.x1, r.y1, r.x2, r.y2 = 128, 0, 64, 64
  star:SetTextureRect(r)
  star:SetHotSpot(32, 32)
  star:SetXY(-120, 0)
  local gem = Sprite()
  gem:SetName("DemoGem")
  gem:SetSprite("DemoSheet")
  local g = Rect()
  g.x1, g.y1, g.x2, g.y2 = 224, 0, 32, 32
  gem:SetTextureRect(g)
  gem:SetHotSpot(16, 16)
  gem:SetColor("0xFFA0FFA0")
  gem:AttachTo(s.stage)
  gem:SetXY(120, 0)
  local ball = AnimEntity()
  ball:SetAnimCopy("Ball")
  ball:SetName("DemoBall")
  ball:AttachTo(s.stage)
  ball:Play()

  -- Texts in several game fonts.
  s.title = CreateTextEntity("TitleFont", "")
  s.title:SetText("Demo scene")
  s.title:SetXY(512, 120)
  s.percent = CreateTextEntity("TextFontBig", "")
  s.percent:SetText("100%")
  s.percent:SetXY(512, 480)
  s.clipped = CreateTextEntity("TextFont", "")
  s.clipped:SetText("A text cut off by its clip rectangle")
  s.clipped:SetXY(512, 540)
  s.clipped:EnableClipping(400, 520, 220, 40)
  s.hint = CreateTextEntity("GUITextFont", "")
  s.hint:SetText("Move the mouse over the box")
  s.hint:SetXY(512, 660)

  -- Sparkles under a parent that turns and scales.
  s.spinner = CreateSprite()
  s.spinner:SetName("DemoSpinner")
  s.spinner:SetXY(820, 420)
  s.sparks = CreateParticleSystemEntity("data/ParticleSystem/Sparkle.psi", "Spark")
  s.sparks:AttachTo(s.spinner)
  s.sparks:SetXY(40, 0)
  s.sparks:AffectedByParentAngleAndScale(true)
  s.sparks:SetGeneration(true)

  -- The box the region covers.
  s.region = CreateRegionEntity()
  s.region:AddPoint(412, 620) s.region:AddPoint(612, 620)
  s.region:AddPoint(612, 700) s.region:AddPoint(412, 700)

  s.time = 0
  s.inside = false
  DemoSceneTick()
end

-- Twenty times a second: the stage sways, the spinner turns and breathes,
-- and the hint follows the mouse in and out of the region.
function DemoSceneTick()
  local s = DemoScene
  s.time = s.time + 0.05
  s.stage:SetXY(512 + 80 * math.sin(s.time), 300)
  s.spinner:SetAngle(s.time)
  s.spinner:SetScale(1 + 0.5 * math.sin(s.time * 2))
  local m = GetMousePos()
  local inside = s.region:Intersect(m.x, m.y)
  if inside ~= s.inside then
    s.inside = inside
    if inside then s.hint:SetText("The mouse is inside") else s.hint:SetText("Move the mouse over the box") end
  end
  GTimerDoString("DemoSceneTick()", 0.05)
end
