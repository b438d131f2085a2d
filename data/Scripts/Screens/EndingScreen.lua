-- EndingScreen.lua: the story's ending, shown over the main menu when the
-- last comic has closed: the lighthouse shining over the vale, "The End"
-- and a line about what the lamp means to the coast. The ending screen runs
-- this file when it is made and whenever it comes back to the top; its
-- global is endingScreen. The screen itself rolls the credits on a click or
-- after its time. It calls:
--   OnCreateContent()  once: the picture, the texts and an invisible button
--                      over the whole screen, so that any click goes on;
--                      the credits' pictures are decoded ahead meanwhile;
--   OnUpdate(dt)       every frame, also while another screen's file owns
--                      these names: it does nothing;
--   OnFreeContent()    when a screen is deleted; the content dies with its
--                      screen, so it does nothing.
-- Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

-- The credits that follow take these decoded ahead, rather than decoding
-- them in their first frame.
local CREDITS_PICTURES = {
  "data/Textures/Menu/credits_background.png",
  "data/Textures/Screens/credits_logos.png",
}

function OnCreateContent()
  Log("EndingScreen.lua: OnCreateContent")
  EndingScreen = Parts.PictureScreen(endingScreen, "EndingBackground", "EndingGoOn", 5, {
    {"TitleFont", "ENDING_TITLE", 560, 2},
    {"GUIFont", "ENDING_LINE", 650, 2},
    {"GUITextFont", "ENDING_GO_ON", 724, 2},
  })
  -- The title in the lamp's warm light.
  EndingScreen.texts[1]:SetColor("0xFFFFE8B0")
  for i = 1, #CREDITS_PICTURES do
    PrefetchPictures(CREDITS_PICTURES[i])
  end
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("EndingScreen.lua: OnFreeContent")
end
