-- CreditsScreen.lua: the credits. The credits screen runs this file when it
-- is made and whenever it comes back to the top; its global is
-- creditsScreen. The screen makes the scrolling list itself (a
-- "CreditsVisualNode" drawing into the panel from (171, 232), 321 high,
-- clear of the panel's inner frame line);
-- the script adds what lies around it. It calls:
--   OnCreateContent()  once: the background with the panel, a hint and an
--                      invisible button over the whole screen, so that any
--                      click closes the credits;
--   OnUpdate(dt)       every frame, also while another screen's file owns
--                      these names: it does nothing;
--   OnFreeContent()    when a screen is deleted; the content dies with its
--                      screen, so it does nothing.
-- Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

function OnCreateContent()
  Log("CreditsScreen.lua: OnCreateContent")
  CreditsScreen = Parts.PictureScreen(creditsScreen, "CreditsBackground", "CreditsClose", 2,
                                      {{"GUITextFont", "CREDITS_CLOSE_HINT", 720, 1}})
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("CreditsScreen.lua: OnFreeContent")
end
