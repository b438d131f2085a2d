-- A scene built by Lua from the demo content: sprites and an animation on
-- a moving parent, a waving banner and a shimmering one, texts in several
-- game fonts (one reading "100%", one clipped), a particle system under a
-- parent that turns and scales, and a region that changes a text while the
-- mouse is inside it. Showcase.lua runs this file and builds the scene.
-- Written for Lua 5.2.

DemoScene = { hidden = false }

-- Shows or hides every entity of the scene; a scene not built yet is
-- built hidden.
function ShowDemoScene(show)
  DemoScene.hidden = not show
  local all = DemoScene.all or {}
  for i = 1, #all do
    all[i]:SetVisible(show)
  end
end

function BuildDemoScene()
  local s = DemoScene
  if s.root ~= nil then
    return
  end

  -- The root of everything below, at the screen's corner: it draws nothing.
  s.root = CreateSprite()
  s.root:SetName("DemoScene")

  -- A moving parent with two sprites and the ball animation.
  s.stage = CreateSprite()
  s.stage:SetName("DemoStage")
  s.stage:AttachTo(s.root)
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

  -- Two banners drawn through a grid of small quads: the wave shader bends
  -- the left one, the noise shader makes the right one shimmer. Each sprite
  -- keeps its own copy of the shader it is given.
  s.waveShader = CreateWaveShader(6, 6.28, 8, 12.56)
  s.noiseShader = CreateNoiseShader(2)
  s.waving = CreateSprite()
  s.waving:SetName("DemoWavingBanner")
  s.waving:SetSprite("DemoBanner")
  s.waving:AttachTo(s.root)
  s.waving:SetXY(370, 395)
  s.waving:EnableSubdividedMesh(true, s.waveShader)
  s.shimmering = CreateSprite()
  s.shimmering:SetName("DemoShimmeringBanner")
  s.shimmering:SetSprite("DemoBanner")
  s.shimmering:AttachTo(s.root)
  s.shimmering:SetXY(654, 395)
  s.shimmering:EnableSubdividedMesh(true, s.noiseShader)

  -- Texts in several game fonts.
  local function text(font, line, x, y)
    local t = CreateTextEntity(font, "")
    t:SetText(line)
    t:AttachTo(s.root)
    t:SetXY(x, y)
    return t
  end
  s.title = text("TitleFont", "Demo scene", 512, 120)
  s.percent = text("TextFontBig", "100%", 512, 480)
  s.clipped = text("TextFont", "A text cut off by its clip rectangle", 512, 540)
  s.clipped:EnableClipping(400, 520, 220, 40)
  s.hint = text("GUITextFont", "Move the mouse over the box", 512, 660)

  -- Sparkles under a parent that turns and scales.
  s.spinner = CreateSprite()
  s.spinner:SetName("DemoSpinner")
  s.spinner:AttachTo(s.root)
  s.spinner:SetXY(820, 420)
  s.sparks = CreateParticleSystemEntity("data/ParticleSystem/Sparkle.psi", "Spark")
  s.sparks:AttachTo(s.spinner)
  s.sparks:SetXY(40, 0)
  s.sparks:AffectedByParentAngleAndScale(true)
  s.sparks:SetGeneration(true)

  -- The box the region covers.
  s.region = CreateRegionEntity()
  s.region:AttachTo(s.root)
  s.region:AddPoint(412, 620) s.region:AddPoint(612, 620)
  s.region:AddPoint(612, 700) s.region:AddPoint(412, 700)

  s.all = { s.root, s.stage, star, gem, ball, s.waving, s.shimmering, s.title, s.percent, s.clipped,
            s.hint, s.spinner, s.sparks, s.region }
  ShowDemoScene(not s.hidden)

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
