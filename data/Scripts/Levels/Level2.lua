-- Level2.lua: the second demo level, a kitchen corner: four objects in one
-- task group and no tools. The level screen's play field runs this file
-- when the level starts and again whenever the level comes back to the
-- top; the global playField is its play field. The program calls, by
-- global name:
--   OnSceneLoad(restore)        once: the room, its objects and its tasks;
--                               restore rebuilds the saved level instead,
--                               and wins one whose finds are all made;
--   OnSceneFree()               when the level goes;
--   OnObjectMouseDown(object)   a listed object is found, anything else
--                               gives a tip;
--   OnObjectFound(object), OnObjectReachPanel(object)  the find and the
--                               arrival; the last arrival wins;
--   OnWin()                     the story's last comics, then the menu;
--   OnDialogButtonPress(id, value), OnButtonPress(name)  the comics'
--                               reports, panel buttons;
--   GetLevelGameStateDump()     Lua text that brings gameState back;
--   GetObjectHintPosition(name) where the hint points;
--   CanToolBeApplied, OnToolApply, OnSetTool: this level has no tools;
--   the mouse and hover callbacks and OnUpdate(dt), which do nothing.
-- The level's state is the table gameState; constants and helpers live in
-- the table Level2. Written for Lua 5.2.

Level2 = {
  OBJECTS = "data/Textures/Levels/Objects/",
  LAYOUT = {
    {"Room", "data/Textures/Levels/Level2/room.png", 512, 384, 0},
    {"Teapot", "teapot", 430, 430, 10},
    {"Jar", "jar", 620, 424, 10},
    {"Spoon", "spoon", 760, 420, 10},
    {"Bread", "bread", 900, 446, 10},
  },
  TASKS = {
    {"RootZoomZone", "L2_TASK_TEAPOT", {"Teapot"}},
    {"RootZoomZone", "L2_TASK_JAR", {"Jar"}},
    {"RootZoomZone", "L2_TASK_SPOON", {"Spoon"}},
    {"RootZoomZone", "L2_TASK_BREAD", {"Bread"}},
  },
}

function Level2.Level()
  return playField:GetLevelScreen()
end

function Level2.Panel()
  local level = Level2.Level()
  if level.GetGamePanel == nil then return nil end
  return level:GetGamePanel()
end

function Level2.IsTaskObject(name)
  for _, task in ipairs(Level2.TASKS) do
    if task[3][1] == name then return true end
  end
  return false
end

function AssignZoneMethods(zone)
end

function auxAttachInPlace(object, field)
  object:AttachTo(field)
end

function OnSceneLoad(restore)
  Log("Level2.lua: OnSceneLoad " .. tostring(restore))
  gameState = {zoomZones = {}, toolMap = {}, won = false}
  for _, entry in ipairs(Level2.LAYOUT) do
    local path = entry[2]
    if string.find(path, "/") == nil then path = Level2.OBJECTS .. path .. ".png" end
    local anim = CreateAnimationByPath(path)
    anim:SetHotSpot(anim:GetWidth() / 2, anim:GetHeight() / 2)
    playField:CreateObject(entry[1], anim, entry[3], entry[4], entry[5], 0, 1, 1)
  end
  if restore then
    DoString(GetGameManager():GetProfileManager():GetCurrentProfile():GetLastLevelStateDump(false))
  else
    local level = Level2.Level()
    for _, entry in ipairs(Level2.TASKS) do
      local task = Task(entry[1], entry[2])
      for _, name in ipairs(entry[3]) do task:AddObject(name) end
      level:AddTask(task)
    end
  end
  local panel = Level2.Panel()
  if panel ~= nil then panel:ShowPanel() end
  if restore then Level2.ContinueStory() end
end

function OnSceneFree()
  Log("Level2.lua: OnSceneFree")
end

function OnObjectMouseDown(object)
  local name = object:GetName()
  Log("Level2.lua: OnObjectMouseDown " .. name)
  if Level2.IsTaskObject(name) then
    playField:OnObjectFound(object)
  else
    Level2.Level():ShowTip(GetTextString("L2_TIP_WRONG"))
  end
end

function OnObjectMouseUp(object)
  Log("Level2.lua: OnObjectMouseUp " .. object:GetName())
end

function OnObjectRightMouseDown(object)
  Log("Level2.lua: OnObjectRightMouseDown " .. object:GetName())
end

function OnObjectRightMouseUp(object)
  Log("Level2.lua: OnObjectRightMouseUp " .. object:GetName())
end

function OnMouseMove(oldX, oldY, x, y)
end

function OnObjectMouseEnter(object)
  Log("Level2.lua: OnObjectMouseEnter " .. object:GetName())
end

function OnObjectMouseLeave(object)
  Log("Level2.lua: OnObjectMouseLeave " .. object:GetName())
end

function DefaultOnObjectMouseEnter(object)
end

function OnUpdate(dt)
end

function OnObjectFound(object)
  Log("Level2.lua: OnObjectFound " .. object:GetName())
  gameState.inFlight = (gameState.inFlight or 0) + 1
  return true
end

function CanToolBeApplied(tool, object)
  Log("Level2.lua: CanToolBeApplied " .. tool:GetName() .. " " .. object:GetName())
  return false
end

function OnToolApply(tool, object)
  Log("Level2.lua: OnToolApply " .. tool:GetName() .. " " .. object:GetName())
  return false
end

function OnSetTool(object)
  Log("Level2.lua: OnSetTool " .. object:GetName())
end

-- The level is won when every task is done and the last find has reached
-- the panel.
function Level2.AllArrived()
  gameState.inFlight = (gameState.inFlight or 1) - 1
  return gameState.inFlight == 0 and not Level2.Level():HasUncompletedTask() and not gameState.won
end

function OnObjectReachPanel(object)
  Log("Level2.lua: OnObjectReachPanel " .. object:GetName())
  if Level2.AllArrived() then OnWin() end
end

function OnWin()
  Log("Level2.lua: OnWin")
  gameState.won = true
  Level2.TellVictory()
end

function OnDialogButtonPress(id, value)
  Log("Level2.lua: OnDialogButtonPress " .. id .. " " .. value)
  Level2.OnStoryComicReport(id, value)
end

function OnButtonPress(name)
  Log("Level2.lua: OnButtonPress " .. name)
end

function GetLevelGameStateDump()
  Log("Level2.lua: GetLevelGameStateDump")
  local comic = ""
  if gameState.comic ~= nil then comic = " gameState.comic = '" .. gameState.comic .. "'" end
  return "gameState = {zoomZones = {}, toolMap = {}, won = " .. tostring(gameState.won) .. "}" .. comic
end

function GetObjectHintPosition(name)
  Log("Level2.lua: GetObjectHintPosition " .. name)
  if not playField:HasObject(name) then return Vector(0, 0) end
  local object = playField:GetObject(name)
  return Vector(object:GetScrX(), object:GetScrY())
end

-- Story

-- The won kitchen ends the story: the comic "Victory", then "Closing" as
-- soon as the first one closes, then the main menu. The level's state
-- notes the comic on screen under the key comic.
function Level2.TellVictory()
  Log("Level2.lua: TellVictory")
  gameState.comic = "Victory"
  Level2.Level():ShowComicScreen("Victory")
end

function Level2.OnStoryComicReport(id, value)
  if id ~= "ComicScreen" or value ~= "COMIC_CLOSED" then return end
  if gameState.comic == "Victory" then
    gameState.comic = "Closing"
    Level2.Level():ShowComicScreen("Closing")
  elseif gameState.comic == "Closing" then
    gameState.comic = nil
    Level2.FinishStory()
  end
end

-- A won kitchen that is continued was left during its last comics: they
-- show again, from the one that was on screen ("Victory" when the saved
-- level does not say), and end the story as before. A kitchen left while
-- its last find was still flying to the panel has nothing left to find
-- either: it is won now.
function Level2.ContinueStory()
  if not gameState.won then
    if not Level2.Level():HasUncompletedTask() then OnWin() end
    return
  end
  local comic = gameState.comic
  if comic ~= "Victory" and comic ~= "Closing" then comic = "Victory" end
  Log("Level2.lua: ContinueStory " .. comic)
  gameState.comic = comic
  Level2.Level():ShowComicScreen(comic)
end

-- The story is over: the player's profile names no level and holds no
-- saved one, so the menu's next "Play" starts a new game in the study.
-- Then the level stops being the profiles' current level screen (a second
-- call is needed when the manager still remembered an earlier level):
-- that writes the profile file without asking the level for its state,
-- and no later save writes the finished level back.
function Level2.FinishStory()
  Log("Level2.lua: FinishStory")
  local profiles = GetGameManager():GetProfileManager()
  local profile = profiles:GetCurrentProfile()
  if profile ~= nil then
    profile:SetLastLevelName("")
    profile:SetLastLevelStateDump("", "", "")
  end
  for _ = 1, 2 do
    if profiles:GetCurrentLevelScreen() == nil then break end
    profiles:SetCurrentLevelScreen(nil)
  end
  Level2.Level():ExitToMenu()
end
