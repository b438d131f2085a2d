-- The game's start-up script. It runs once, when the game manager is made,
-- after the global script functions are registered and before the first
-- screen exists. It names the sound effects the program plays and shows
-- what the program has until the game's screens come: a player profile, a
-- start sound, and the profiling info (entity count and frame rate).
-- Written for Lua 5.2: no setfenv/getfenv, no table.getn, no implicit arg.

Log("GameInit.lua: start")

-- The sound effects the program asks for by name.
local sounds = {
  { name = "OnWindow",            file = "data/Sound/OnWindow.ogg" },
  { name = "OnButtonPress",       file = "data/Sound/OnButtonPress.ogg" },
  { name = "MouseOver",           file = "data/Sound/MouseOver.wav" },
  { name = "L99S12",              file = "data/Sound/L99S12.ogg" },
  { name = "L99S13",              file = "data/Sound/L99S13.ogg" },
  { name = "OnTitleLetterAppear", file = "data/Sound/OnTitleLetterAppear.ogg" },
}

for i = 1, #sounds do
  AddSound(sounds[i].name, sounds[i].file)
end

-- Runs in the first frame, when the profiles are loaded and the
-- application is registered.
function OnGameStarted()
  -- A player profile to play with: "Demo" becomes current when there is none.
  local profiles = GetGameManager():GetProfileManager()
  if profiles:GetCurrentProfile() == nil then
    if not profiles:HasProfile("Demo") then
      profiles:AddNewProfile("Demo")
    end
    profiles:SetCurrentProfile("Demo")
  end
  -- The application registers itself after this script has run.
  if rawget(_G, "GetGameApp") ~= nil then
    GetGameApp():EnableProfilingInfo(true)
  end
  PlaySound("OnTitleLetterAppear")
end

GTimerDoString("OnGameStarted()", 0.0)

-- A row once the global timer has run for a second.
GTimerDoString("Log('GameInit.lua: the global timer runs')", 1.0)
