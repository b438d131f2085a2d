-- The engine demo's script. The demo hands its bouncing ball to the script
-- as the global DemoAnimation and calls OnDemoTimer every two seconds from
-- its timer; each call gives the ball the next play mode, speed and colour.
-- Written for Lua 5.2: no setfenv/getfenv, no table.getn, no implicit arg.

-- Mode bits: 1 reverse, 2 ping-pong, 4 loop.
local looks = {
  { mode = 4, speed = 12, color = "0xFFFFFFFF" },  -- forward loop, plain
  { mode = 5, speed = 12, color = "0xFFFF7070" },  -- reverse loop, red
  { mode = 6, speed = 20, color = "0xFF70FF70" },  -- ping-pong, fast, green
  { mode = 4, speed = 6,  color = "0xFF7090FF" },  -- forward loop, slow, blue
  { mode = 7, speed = 16, color = "0xFFFFE060" },  -- reverse ping-pong, yellow
}

local step = 1

function OnDemoTimer()
  local ball = DemoAnimation
  if ball == nil then
    return
  end
  step = step % #looks + 1
  local look = looks[step]
  ball:SetMode(look.mode)
  ball:SetSpeed(look.speed)
  ball:SetColor(look.color)
  ball:Play()
end

-- A picture made from a whole texture of the framework's cache: one frame
-- over the image, its hot spot at the centre. Made on the first call, when
-- the demo's engine is running; the demo draws a copy of it.
local picture = nil

function GetDemoPicture()
  if picture == nil then
    picture = CreateAnimationByTextureName("data/Textures/demo_anim.png")
  end
  return picture
end

-- The intro movie with its soundtrack, made through the movie script
-- class at start-up and centred on the 1024x768 screen. A click or a key
-- while it plays stops it (OnDemoInput answers true then).
local intro = nil

function PlayDemoMovie()
  intro = CreateMovieEntity()
  if intro ~= nil then
    intro:SetXY(512, 384)
    intro:PlayMovie("data/Movies/intro.ogv", "data/Movies/intro_sound.ogg")
  end
  return intro
end

function OnDemoInput()
  if intro ~= nil and intro:IsPlaying() then
    intro:StopMovie()
    return true
  end
  return false
end
