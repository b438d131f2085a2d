-- The start-up script: runs once while the program starts, before the
-- profiles are loaded and before the first frame. It shows what the
-- program has until the game's screens come: a player profile, a start
-- sound, and the profiling info (entity count and frame rate).

local function Available(name)
  return rawget(_G, name) ~= nil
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
  GetGameApp():EnableProfilingInfo(true)
end

if Available("AddSound") and Available("PlaySound") then
  AddSound("GameStart", "data/Sound/OnTitleLetterAppear.ogg")
  PlaySound("GameStart")
end

if Available("GTimerDoString") then
  GTimerDoString("OnGameStarted()", 0.0)
end
