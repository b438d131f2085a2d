-- Level1.lua: the first demo level, a study at night. The level screen's
-- play field runs this file when the level starts and again whenever the
-- level comes back to the top; the global playField is its play field.
-- The program calls, by global name:
--   OnSceneLoad(restore)        once: the room, its objects and its tasks;
--                               restore rebuilds the saved level instead;
--   OnSceneFree()               when the level goes;
--   OnObjectMouseDown(object)   a left press on an object: a listed object
--                               is found, anything else gives a tip;
--   CanToolBeApplied(tool, object), OnToolApply(tool, object),
--   OnSetTool(object)           the key opens the chest (the gold coin lies
--                               inside), the matches light the candle;
--   OnObjectFound(object)       the play field found an object;
--   OnObjectReachPanel(object)  the object arrived at the panel: the coin
--                               shows an info screen, a column of the panel
--                               with nothing left to find gives way to the
--                               next, the last one wins;
--   OnWin()                     a question: on to the kitchen, or the menu;
--   OnDialogButtonPress(id, value), OnButtonPress(name)  dialog answers and
--                               panel buttons;
--   GetLevelGameStateDump()     Lua text that brings gameState back;
--   GetObjectHintPosition(name) where the hint points;
--   the mouse and hover callbacks and OnUpdate(dt), which do nothing.
-- The level's state is the table gameState (the saved level's texts rely on
-- that name, with its fields zoomZones and toolMap); constants and helpers
-- live in the table Level1. Written for Lua 5.2.

Level1 = {
  FILE = "data/Scripts/Levels/Level1.lua",
  NEXT = "data/Scripts/Levels/Level2.lua",
  OBJECTS = "data/Textures/Levels/Objects/",
  -- name, picture, x, y, depth; every object's hot spot is its centre.
  LAYOUT = {
    {"Room", "data/Textures/Levels/Level1/room.png", 512, 384, 0},
    {"Book", "book", 262, 200, 10},
    {"Clock", "clock", 400, 128, 10},
    {"Candle", "candle", 470, 172, 10},
    {"CandleLit", "candle_lit", 470, 172, 11},
    {"Feather", "feather", 630, 374, 10},
    {"Cup", "cup", 712, 400, 10},
    {"Matches", "matches", 812, 420, 12},
    {"Apple", "apple", 890, 396, 10},
    {"Lamp", "lamp", 962, 374, 10},
    {"Chest", "chest", 330, 598, 10},
    {"ChestOpen", "chest_open", 330, 598, 11},
    {"Coin", "coin", 330, 628, 12},
    {"Hat", "hat", 470, 690, 10},
    {"Pear", "pear", 216, 700, 10},
    {"Key", "key", 900, 628, 10},
    {"Rope", "rope", 760, 700, 10},
  },
  -- location, singular and plural text keys, objects.
  TASKS = {
    {"RootZoomZone", "L1_TASK_FRUIT", "L1_TASK_FRUIT_PLURAL", {"Apple", "Pear"}},
    {"RootZoomZone", "L1_TASK_BOOK", "", {"Book"}},
    {"RootZoomZone", "L1_TASK_CLOCK", "", {"Clock"}},
    {"RootZoomZone", "L1_TASK_CUP", "", {"Cup"}},
    {"RootZoomZone", "L1_TASK_HAT", "", {"Hat"}},
    {"RootZoomZone", "L1_TASK_FEATHER", "", {"Feather"}},
    {"RootZoomZone", "L1_TASK_KEY", "", {"Key"}},
    {"Desk", "L1_TASK_CANDLE", "", {"CandleLit"}},
    {"Desk", "L1_TASK_LAMP", "", {"Lamp"}},
    {"Desk", "L1_TASK_ROPE", "", {"Rope"}},
    {"Desk", "L1_TASK_MATCHES", "", {"Matches"}},
    {"Desk", "L1_TASK_COIN", "", {"Coin"}},
  },
  TOOLS = {Key = true, Matches = true},
}

-- ---- Helpers ----

function Level1.Level()
  return playField:GetLevelScreen()
end

function Level1.Panel()
  local level = Level1.Level()
  if level.GetGamePanel == nil then return nil end
  return level:GetGamePanel()
end

function Level1.Picture(file)
  local path = file
  if string.find(file, "/") == nil then path = Level1.OBJECTS .. file .. ".png" end
  return CreateAnimationByPath(path)
end

function Level1.CreateObjects()
  for _, entry in ipairs(Level1.LAYOUT) do
    local anim = Level1.Picture(entry[2])
    anim:SetHotSpot(anim:GetWidth() / 2, anim:GetHeight() / 2)
    local object = playField:CreateObject(entry[1], anim, entry[3], entry[4], entry[5], 0, 1, 1)
    object:SetToolState(Level1.TOOLS[entry[1]] == true)
  end
end

function Level1.IsTaskObject(name)
  for _, task in ipairs(Level1.TASKS) do
    for _, object in ipairs(task[4]) do
      if object == name then return true end
    end
  end
  return false
end

function Level1.AddTasks()
  local level = Level1.Level()
  for _, entry in ipairs(Level1.TASKS) do
    local task = Task(entry[1], entry[2], entry[3])
    for _, name in ipairs(entry[4]) do task:AddObject(name) end
    level:AddTask(task)
  end
end

function Level1.SetOpacity(name, opacity)
  if playField:HasObject(name) then playField:GetObject(name):SetOpacity(opacity) end
end

-- The pictures follow the state: the chest open with the coin inside, the
-- candle burning.
function Level1.ApplyState()
  Level1.SetOpacity("Chest", gameState.chestOpen and 0 or 1)
  Level1.SetOpacity("ChestOpen", gameState.chestOpen and 1 or 0)
  Level1.SetOpacity("Coin", gameState.chestOpen and 1 or 0)
  Level1.SetOpacity("Candle", gameState.candleLit and 0 or 1)
  Level1.SetOpacity("CandleLit", gameState.candleLit and 1 or 0)
end

function Level1.WrongClick()
  Level1.Level():ShowTip(GetTextString("L1_TIP_WRONG_1"), GetTextString("L1_TIP_WRONG_2"),
                         GetTextString("L1_TIP_WRONG_3"))
end

-- Task groups
-- The desk's objects have their own column on the panel: once nothing is
-- left to find in the column shown, the panel shows the next one.

function Level1.GroupHasObjects(group)
  for _, task in ipairs(Level1.TASKS) do
    if task[1] == group then
      for _, name in ipairs(task[4]) do
        if playField:HasObject(name) then return true end
      end
    end
  end
  return false
end

-- Also on continue, where the saved level always comes back with the
-- room's column current (and still sliding in).
function Level1.NextGroupIfDone()
  local panel = Level1.Panel()
  if panel == nil or not Level1.Level():HasUncompletedTask() then return end
  if Level1.GroupHasObjects(panel:GetCurrentTaskGroupName()) then return end
  for _, task in ipairs(Level1.TASKS) do
    if Level1.GroupHasObjects(task[1]) then
      panel:SetCurrentTaskGroup(task[1])
      return
    end
  end
end

-- ---- Names the saved level's texts call ----

function AssignZoneMethods(zone)
end

-- Keeps a restored tool where it is on the screen under the play field.
function auxAttachInPlace(object, field)
  object:AttachTo(field)
end

-- ---- Scene callbacks ----

function OnSceneLoad(restore)
  Log("Level1.lua: OnSceneLoad " .. tostring(restore))
  gameState = {zoomZones = {}, toolMap = {Key = true, Matches = true}, chestOpen = false, candleLit = false,
               won = false}
  Level1.CreateObjects()
  if restore then
    DoString(GetGameManager():GetProfileManager():GetCurrentProfile():GetLastLevelStateDump(false))
  else
    Level1.AddTasks()
  end
  Level1.ApplyState()
  local panel = Level1.Panel()
  if panel ~= nil then panel:ShowPanel() end
  if restore then Level1.NextGroupIfDone() end
end

function OnSceneFree()
  Log("Level1.lua: OnSceneFree")
end

function OnObjectMouseDown(object)
  local name = object:GetName()
  Log("Level1.lua: OnObjectMouseDown " .. name)
  if playField:GetTool() ~= nil then
    Level1.Level():ShowTip(GetTextString("L1_TIP_TOOL"))
  elseif Level1.IsTaskObject(name) then
    playField:OnObjectFound(object)
  elseif name == "Chest" then
    Level1.Level():ShowTip(GetTextString("L1_TIP_CHEST"))
  elseif name == "Candle" then
    Level1.Level():ShowTip(GetTextString("L1_TIP_CANDLE"))
  else
    Level1.WrongClick()
  end
end

function OnObjectMouseUp(object)
  Log("Level1.lua: OnObjectMouseUp " .. object:GetName())
end

function OnObjectRightMouseDown(object)
  Log("Level1.lua: OnObjectRightMouseDown " .. object:GetName())
end

function OnObjectRightMouseUp(object)
  Log("Level1.lua: OnObjectRightMouseUp " .. object:GetName())
end

function OnMouseMove(oldX, oldY, x, y)
end

function OnObjectMouseEnter(object)
  Log("Level1.lua: OnObjectMouseEnter " .. object:GetName())
end

function OnObjectMouseLeave(object)
  Log("Level1.lua: OnObjectMouseLeave " .. object:GetName())
end

function DefaultOnObjectMouseEnter(object)
end

function OnUpdate(dt)
end

function OnObjectFound(object)
  Log("Level1.lua: OnObjectFound " .. object:GetName())
  gameState.inFlight = (gameState.inFlight or 0) + 1
  return true
end

function CanToolBeApplied(tool, object)
  local toolName, name = tool:GetName(), object:GetName()
  Log("Level1.lua: CanToolBeApplied " .. toolName .. " " .. name)
  if toolName == "Key" and name == "Chest" then return not gameState.chestOpen end
  if toolName == "Matches" and name == "Candle" then return not gameState.candleLit end
  return false
end

function OnToolApply(tool, object)
  local toolName, name = tool:GetName(), object:GetName()
  Log("Level1.lua: OnToolApply " .. toolName .. " " .. name)
  if toolName == "Key" and name == "Chest" then
    gameState.chestOpen = true
  elseif toolName == "Matches" and name == "Candle" then
    gameState.candleLit = true
  else
    return false
  end
  Level1.ApplyState()
  return true
end

function OnSetTool(object)
  Log("Level1.lua: OnSetTool " .. object:GetName())
end

-- The level is won when every task is done and the last find has reached
-- the panel.
function Level1.AllArrived()
  gameState.inFlight = (gameState.inFlight or 1) - 1
  return gameState.inFlight == 0 and not Level1.Level():HasUncompletedTask() and not gameState.won
end

function OnObjectReachPanel(object)
  local name = object:GetName()
  Log("Level1.lua: OnObjectReachPanel " .. name)
  local level = Level1.Level()
  if name == "Coin" then level:ShowInfoScreen(GetTextString("L1_COIN_INFO")) end
  Level1.NextGroupIfDone()
  if Level1.AllArrived() then OnWin() end
end

function OnWin()
  Log("Level1.lua: OnWin")
  gameState.won = true
  Level1.Level():ShowYesNoDialog("L1_NEXT_LEVEL", GetTextString("L1_WIN_TEXT"), GetTextString("L1_WIN_CAPTION"))
end

function OnDialogButtonPress(id, value)
  Log("Level1.lua: OnDialogButtonPress " .. id .. " " .. value)
  if id ~= "L1_NEXT_LEVEL" then return end
  local level = Level1.Level()
  if value == "true" then
    level:ScreenDestroy()
    load_level(Level1.NEXT, false)
  else
    level:ExitToMenu()
  end
end

function OnButtonPress(name)
  Log("Level1.lua: OnButtonPress " .. name)
end

function GetLevelGameStateDump()
  Log("Level1.lua: GetLevelGameStateDump")
  return "gameState = {zoomZones = {}, toolMap = {Key = true, Matches = true}, chestOpen = " ..
         tostring(gameState.chestOpen) .. ", candleLit = " .. tostring(gameState.candleLit) .. ", won = " ..
         tostring(gameState.won) .. "}"
end

function GetObjectHintPosition(name)
  Log("Level1.lua: GetObjectHintPosition " .. name)
  if not playField:HasObject(name) then return Vector(0, 0) end
  local object = playField:GetObject(name)
  return Vector(object:GetScrX(), object:GetScrY())
end
