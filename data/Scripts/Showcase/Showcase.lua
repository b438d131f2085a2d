-- The showcase of what the program draws and plays on its own: the demo
-- scene (DemoScene.lua), the effectors and compositions
-- (DemoEffectors.lua) and the buttons (DemoButtons.lua), with a start
-- sound. Nothing runs it at start-up: the console command "demo" of
-- GameInit.lua runs it for a tester, and scenario tests call
-- RunShowcase() themselves. Running this file only defines the function.
-- Written for Lua 5.2.

local FOLDER = "data/Scripts/Showcase/"

-- Builds the three parts once, in the running program (they need its
-- engine, entity manager, fonts and resources), and answers what it did.
function RunShowcase()
  if rawget(_G, "GetGameApp") == nil then
    return "the showcase needs the running program"
  end
  if Showcase ~= nil then
    return "the showcase is already running"
  end
  Showcase = { started = true }
  dofile(FOLDER .. "DemoScene.lua")
  dofile(FOLDER .. "DemoEffectors.lua")
  dofile(FOLDER .. "DemoButtons.lua")
  BuildDemoScene()
  BuildDemoEffectors()
  BuildDemoButtons()
  PlaySound("OnTitleLetterAppear")
  Log("Showcase: running")
  return "showcase on"
end
