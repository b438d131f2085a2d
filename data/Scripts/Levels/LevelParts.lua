-- LevelParts.lua: the pieces the demo levels (Level1.lua, Level2.lua) build
-- their rooms and task lists from. A level runs this file at its top, with
-- the same path relative to the program folder, and keeps the table it
-- returns in a local: the file sets no global, so a level still adds only
-- its own table and its callbacks. Every piece works on the global
-- playField, the level's play field, and is used only while a level scene
-- runs. Written for Lua 5.2.
--
-- A level's layout is a list of objects {name, picture, x, y, depth, turn,
-- scale}: the picture is a file name under OBJECTS without its ".png", or a
-- path of its own; the turn (degrees, clockwise) and the scale may be left
-- out. Its task list holds one entry a task {location, text key, objects,
-- plural text key}: the location is the column of the panel the task
-- shows in, the plural key (for a task of several objects) may be left
-- out.

local LevelParts = {
  OBJECTS = "data/Textures/Levels/Objects/",
}

function LevelParts.Level()
  return playField:GetLevelScreen()
end

-- The level's game panel; nil while the level screen has none.
function LevelParts.Panel()
  local level = LevelParts.Level()
  if level.GetGamePanel == nil then return nil end
  return level:GetGamePanel()
end

-- Makes every object of the layout, its hot spot at its picture's centre;
-- those named in tools (a set of names, may be nil) are tools. An object
-- whose picture cannot be loaded is left out (the level screen writes an
-- Error row naming it and the file); the others are made.
function LevelParts.CreateObjects(layout, tools)
  for _, entry in ipairs(layout) do
    local path = entry[2]
    if string.find(path, "/") == nil then path = LevelParts.OBJECTS .. path .. ".png" end
    local loaded, anim = pcall(CreateAnimationByPath, path)
    if loaded and anim ~= nil then
      anim:SetHotSpot(anim:GetWidth() / 2, anim:GetHeight() / 2)
      local scale = entry[7] or 1
      local object = playField:CreateObject(entry[1], anim, entry[3], entry[4], entry[5], entry[6] or 0, scale, scale)
      object:SetToolState(tools ~= nil and tools[entry[1]] == true)
    else
      LevelParts.Level():ReportMissingPicture(entry[1], path)
    end
  end
end

function LevelParts.SetOpacity(name, opacity)
  if playField:HasObject(name) then playField:GetObject(name):SetOpacity(opacity) end
end

-- Whether an object is one of the task list's objects to find.
function LevelParts.IsTaskObject(tasks, name)
  for _, task in ipairs(tasks) do
    for _, object in ipairs(task[3]) do
      if object == name then return true end
    end
  end
  return false
end

-- Gives the level screen every task of the list, in its order.
function LevelParts.AddTasks(tasks)
  local level = LevelParts.Level()
  for _, entry in ipairs(tasks) do
    local task = Task(entry[1], entry[2], entry[4] or "")
    for _, name in ipairs(entry[3]) do task:AddObject(name) end
    level:AddTask(task)
  end
end

-- Whether a column still has an object to find: a found object has left
-- the play field.
function LevelParts.GroupHasObjects(tasks, group)
  for _, task in ipairs(tasks) do
    if task[1] == group then
      for _, name in ipairs(task[3]) do
        if playField:HasObject(name) then return true end
      end
    end
  end
  return false
end

-- Once nothing is left to find in the column the panel shows, the panel
-- shows the first column of the list that still has something. Also on
-- continue, where the saved level always comes back with the room's column
-- current.
function LevelParts.NextGroupIfDone(tasks)
  local panel = LevelParts.Panel()
  if panel == nil or not LevelParts.Level():HasUncompletedTask() then return end
  if LevelParts.GroupHasObjects(tasks, panel:GetCurrentTaskGroupName()) then return end
  for _, task in ipairs(tasks) do
    if LevelParts.GroupHasObjects(tasks, task[1]) then
      panel:SetCurrentTaskGroup(task[1])
      return
    end
  end
end

-- The finds on their way to the panel, counted in the level's state table
-- under inFlight: a find leaves, and an arrival answers whether the level
-- is won now (every task done, the last find arrived, not won before).
function LevelParts.FindLeft(state)
  state.inFlight = (state.inFlight or 0) + 1
end

function LevelParts.AllArrived(state)
  state.inFlight = (state.inFlight or 1) - 1
  return state.inFlight == 0 and not LevelParts.Level():HasUncompletedTask() and not state.won
end

-- Where the hint points at an object: its place on the screen, (0, 0)
-- once it has gone.
function LevelParts.HintPosition(name)
  if not playField:HasObject(name) then return Vector(0, 0) end
  local object = playField:GetObject(name)
  return Vector(object:GetScrX(), object:GetScrY())
end

-- The saved level, when the profile holds one that the level can take:
-- the panel and the tasks come back, and the level's state table is
-- filled with the saved one's values. True then; false when there is
-- none or it was refused (a Warning row says why): the level then starts
-- new, with the tasks of its list. tasks: the level's task list, whose
-- columns are the only ones a saved level may name (the first is shown).
function LevelParts.RestoreState(state, tasks)
  local groups = {}
  for _, task in ipairs(tasks) do groups[#groups + 1] = task[1] end
  local saved = LevelParts.Level():RestoreSavedState(groups)
  if saved == nil then
    LevelParts.AddTasks(tasks)
    return false
  end
  for key, value in pairs(saved) do state[key] = value end
  return true
end

-- What of the level's state table is saved: all but the finds on their
-- way to the panel (a continued level has none flying).
function LevelParts.SavedState(state)
  local saved = {}
  for key, value in pairs(state) do
    if key ~= "inFlight" then saved[key] = value end
  end
  return saved
end

return LevelParts
