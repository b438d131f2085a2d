-- EndingScreen.lua: the story's ending, shown over the main menu when the
-- last comic has closed: the lighthouse shining over the vale, "The End"
-- and a line about what the lamp means to the coast. The ending screen runs
-- this file when it is made and whenever it comes back to the top; its
-- global is endingScreen. The screen itself rolls the credits on a click or
-- after its time. It calls:
--   OnCreateContent()  once: the picture, the texts and an invisible button
--                      over the whole screen, so that any click goes on;
--   OnUpdate(dt)       every frame, also while another screen's file owns
--                      these names: it does nothing;
--   OnFreeContent()    when a screen is deleted; the content dies with its
--                      screen, so it does nothing.
-- Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

function OnCreateContent()
  Log("EndingScreen.lua: OnCreateContent")
  local screen = endingScreen
  EndingScreen = {
    goOn = Parts.ClickAnywhere(screen, "EndingGoOn", 5),
    title = Parts.Text(screen, "TitleFont", "ENDING_TITLE", 512, 560, 2),
    background = Parts.Sprite(screen, "EndingBackground", 512, 384, 0),
    line = Parts.Text(screen, "GUIFont", "ENDING_LINE", 512, 650, 2),
    hint = Parts.Text(screen, "GUITextFont", "ENDING_GO_ON", 512, 724, 2),
  }
  EndingScreen.title:SetColor("0xFFFFE8B0")
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("EndingScreen.lua: OnFreeContent")
end
