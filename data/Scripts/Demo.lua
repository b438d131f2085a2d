-- The engine demo's script. The demo hands its bouncing ball to the script
-- as the global DemoAnimation and calls OnDemoTimer every two seconds from
-- its timer; each call gives the ball the next play mode, speed and colour,
-- and steps the sound volume down (from the quietest step back to full).
-- The player profiles are loaded before this script runs; when none is
-- current, the profile "Demo" becomes the current one.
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

local profiles = GetGameManager():GetProfileManager()
if profiles:GetCurrentProfile() == nil then
  if not profiles:HasProfile("Demo") then
    profiles:AddNewProfile("Demo")
  end
  profiles:SetCurrentProfile("Demo")
end

-- The next sound volume: a tenth lower, from the quietest step to full.
local function NextSoundVolume(volume)
  local next = math.floor(volume * 10 + 0.5) / 10 - 0.1
  if next < 0.05 then
    next = 1.0
  end
  return next
end

function OnDemoTimer()
  SetAudioManagerSoundVolume(NextSoundVolume(GetAudioManagerSoundVolume()))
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
