-- LevelParts.lua: what every level scene shares. A level runs this file at
-- its top, with the same path relative to the program folder, keeps the
-- table it returns in a local, and hands its own table to
-- LevelParts.Install: that defines every callback the program calls on a
-- level scene, so a level is its table (the data below) plus the rules it
-- adds as functions of that table. Every piece works on the global
-- playField, the level's play field, and is used only while a level scene
-- runs. Written for Lua 5.2.
--
-- A level's table holds:
--   FILE    its path; its Log rows are written under the file's name;
--   LAYOUT  its objects {name, picture, x, y, depth, turn, scale}: the
--           picture is a file name under OBJECTS without its ".png", or a
--           path of its own; the turn (degrees, clockwise) and the scale
--           may be left out;
--   TASKS   one entry a task {location, text key, objects, plural text
--           key}: the location is the column of the panel the task shows
--           in, the plural key (for a task of several objects) may be left
--           out;
--   TOOLS   the set of its objects that are tools ({Key = true});
--   STATE   the first values of its own state (may be left out);
--   PICTURES  the pictures that follow the state (may be left out): each
--           {key, shown, hidden}, the names of the objects seen while the
--           state's value under key is true and of those seen while it is
--           not (LevelParts.ApplyState);
--   MUSIC   the music it plays instead of one of the level musics (may be
--           left out);
--   TIPS    the text keys of its tips: tool (a click while a tool is
--           held), wrong (a list, one of which a click on nothing to find
--           gives) and, under an object's name, the tip a click on that
--           object gives; a tip left out is not shown.
--
--   SAVED   the fields its state gains while it is played, with their
--           shapes (below; may be left out);
--   ENDS_STORY  true for the story's last level, and for no other: once
--           won it shows the story's last comics and ends the story with
--           the ending over the main menu (StoryEnd.lua, which this file
--           runs; its state then also saves the comic on screen).
--
-- The level's state is the global table gameState: zoomZones (empty),
-- toolMap (made from TOOLS), won, and the values of STATE. It is saved as
-- it is (only its texts, numbers, booleans and tables of them) and comes
-- back from the saved level; what a saved level names wins over the first
-- values, so a save of an earlier form keeps its own. A saved level's
-- state is taken only when every field it holds has its shape
-- (LevelParts.StateShape): the field's kind of value, "boolean",
-- "number" or "string"; true, the value true; false, a field that is
-- never saved; a list of texts, one of them; a table of shapes, a table
-- whose every field is one of those and has its shape; a function
-- (value, field name), its own check (LevelParts.NameSet). Otherwise a
-- Warning row names the field and the level starts new.
--
-- The callbacks LevelParts.Install defines, and the functions of the
-- level's table they call when the level has them:
--   OnSceneLoad(restore)       the state, the objects and the tasks (or the
--                              saved level when restore is true and the
--                              saved one can be taken); then the
--                              pictures follow the state,
--                              level.OnStateLoaded(restore), the panel
--                              slides in, level.OnSceneLoad(restore), and
--                              for the last level StoryEnd.OnSceneLoad;
--   OnObjectMouseDown(object)  a tool held: the tool tip; else
--                              level.OnObjectMouseDown(object) when it
--                              answers true takes the click; else an
--                              object to find now is found
--                              (LevelParts.IsFindable); else the object's
--                              tip, or one of the wrong-click tips;
--   CanToolBeApplied(tool, object), OnToolApply(tool, object)  answer what
--                              the level's functions of those names
--                              answer, false without them;
--   OnObjectFound(object)      counts the find on its way to the panel;
--   OnObjectReachPanel(object) level.OnObjectReachPanel(object), then the
--                              next column of the panel once the current
--                              one has nothing left to find, and OnWin()
--                              when this was the last find;
--   OnWin()                    notes the win, then level.OnWin(), and for
--                              the last level StoryEnd.OnWin;
--   OnDialogButtonPress(id, value)  level.OnDialogButtonPress(id, value),
--                              and for the last level
--                              StoryEnd.OnComicReport;
--   GetLevelState()            level.OnSave(), then the state table to
--                              save (LevelParts.SavedState);
--   GetObjectHintPosition(name) where the hint points;
--   OnUpdate(dt)               advances the level's clock (for wild
--                              clicks, below);
--   OnSceneFree(), OnSetTool(object), OnButtonPress(name) and the mouse
--   and hover callbacks only write their Log row; OnMouseMove and
--   DefaultOnObjectMouseEnter do nothing.
-- Wild clicking shakes the mouse away, as the help says: WILD_CLICKS
-- clicks that find nothing (those that give a wrong-click tip) within
-- WILD_SECONDS of the level's clock start the application's fast-click
-- punishment, with the row "WildClicks". A click does not count while a
-- hint window is over the level (the tutorial's windows let clicks reach
-- the scene), while level.InTutorial() answers true, while a find flies to
-- the panel or while the mouse is being shaken already. Any other window
-- (a dialog, a comic, the mini-game) stops the play field: no click
-- reaches the level then.
-- A level may still define one of these globals itself, after Install,
-- to change it whole.

local LevelParts = {
  OBJECTS = "data/Textures/Levels/Objects/",
}

dofile("data/Scripts/Levels/StoryEnd.lua")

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

-- Whether a click finds the object now: an object the panel shows on a
-- cube (the level screen's IsTaskObject), or a tool of the task list, which
-- flies to the toolbar wherever the cubes stand. A task's later object
-- waits for its turn: the panel offers it once the one before is found.
function LevelParts.IsFindable(level, name)
  if LevelParts.Level():IsTaskObject(name) then return true end
  return level.TOOLS ~= nil and level.TOOLS[name] == true and LevelParts.IsTaskObject(level.TASKS, name)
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

-- The shape of a value as a level's first state gives it: its kind, and
-- for a table (not a list) the shapes of its fields.
local function ShapeOf(value)
  if type(value) ~= "table" then return type(value) end
  if #value > 0 then return "table" end
  local shape = {}
  for key, field in pairs(value) do shape[key] = ShapeOf(field) end
  return shape
end

-- The shape of a saved state of the level `level` (see the top of this
-- file): its first state's fields, won, the tool map (a set of names),
-- the empty zoom zones, no finds on their way (a saved level has none), the
-- comic on screen for the story's last level, and the fields of its SAVED.
function LevelParts.StateShape(level)
  local shape = ShapeOf(level.STATE or {})
  shape.won = "boolean"
  shape.zoomZones = {}
  shape.toolMap = LevelParts.NameSet
  shape.inFlight = false
  if level.ENDS_STORY then shape.comic = StoryEnd.COMICS end
  for key, field in pairs(level.SAVED or {}) do shape[key] = field end
  return shape
end

-- The shape of a set of names: a table whose every key is a text and
-- every value true.
function LevelParts.NameSet(value, where)
  if type(value) ~= "table" then return "the field " .. where .. " is a " .. type(value) .. ", not a table" end
  for key, field in pairs(value) do
    if type(key) ~= "string" or field ~= true then
      return "the field " .. where .. "." .. tostring(key) .. " is " .. tostring(field) .. ", not true"
    end
  end
  return nil
end

-- nil when `value` has the shape `shape`; else a text naming the field
-- `where` (or one inside it; nil: the state itself) and what is wrong.
function LevelParts.CheckShape(value, shape, where)
  local function Wrong(what) return "the field " .. where .. " " .. what end
  if shape == false then return Wrong("is never saved") end
  if type(shape) == "function" then return shape(value, where) end
  if shape == true then
    if value ~= true then return Wrong("is " .. tostring(value) .. ", not true") end
    return nil
  end
  if type(shape) == "string" then
    if type(value) ~= shape then return Wrong("is a " .. type(value) .. ", not a " .. shape) end
    return nil
  end
  if #shape > 0 then
    for _, allowed in ipairs(shape) do
      if value == allowed then return nil end
    end
    return Wrong("holds " .. tostring(value) .. ", none of its values")
  end
  if type(value) ~= "table" then return Wrong("is a " .. type(value) .. ", not a table") end
  for key, field in pairs(value) do
    local inner = tostring(key)
    if where ~= nil then inner = where .. "." .. inner end
    if type(key) ~= "string" or shape[key] == nil then
      return "the field " .. inner .. " is none of the level's"
    end
    local wrong = LevelParts.CheckShape(field, shape[key], inner)
    if wrong ~= nil then return wrong end
  end
  return nil
end

-- nil when a saved state fits the shape; else the text naming the field.
function LevelParts.CheckState(saved, shape)
  return LevelParts.CheckShape(saved, shape, nil)
end

-- The saved level, when the profile holds one that the level can take:
-- the panel and the tasks come back, and the level's state table is
-- filled with the saved one's values. True then; false when there is
-- none or it was refused (a Warning row says why): the level then starts
-- new, with the tasks of its list. tasks: the level's task list, whose
-- columns are the only ones a saved level may name (the first is shown);
-- shape: the shape of its saved state (LevelParts.StateShape).
function LevelParts.RestoreState(state, tasks, shape)
  local groups = {}
  for _, task in ipairs(tasks) do groups[#groups + 1] = task[1] end
  local saved = LevelParts.Level():RestoreSavedState(groups, function(saved)
    return LevelParts.CheckState(saved, shape)
  end)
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

-- The tool map of the level's state: the names of its tools.
function LevelParts.ToolMap(tools)
  local map = {}
  for name in pairs(tools or {}) do map[name] = true end
  return map
end

-- A copy of a table of texts, numbers, booleans and tables of them.
local function Copy(values)
  local copy = {}
  for key, value in pairs(values) do
    copy[key] = type(value) == "table" and Copy(value) or value
  end
  return copy
end

-- The level's state before anything happened in it.
function LevelParts.NewState(level)
  local state = Copy(level.STATE or {})
  state.zoomZones = {}
  state.toolMap = LevelParts.ToolMap(level.TOOLS)
  state.won = false
  return state
end

-- The pictures follow the level's state (its PICTURES).
function LevelParts.ApplyState(level)
  for _, entry in ipairs(level.PICTURES or {}) do
    local on = gameState[entry[1]] and true or false
    for _, name in ipairs(entry[2]) do LevelParts.SetOpacity(name, on and 1 or 0) end
    for _, name in ipairs(entry[3]) do LevelParts.SetOpacity(name, on and 0 or 1) end
  end
end

-- A tip: one of the texts of `keys` (none for an empty list).
function LevelParts.ShowTip(keys)
  if #keys == 0 then return end
  local texts = {}
  for i, key in ipairs(keys) do texts[i] = GetTextString(key) end
  LevelParts.Level():ShowTip(table.unpack(texts))
end

-- Wild clicks: how many clicks that find nothing, within how many seconds.
LevelParts.WILD_CLICKS = 5
LevelParts.WILD_SECONDS = 1.5

-- Whether a click that found nothing counts as a wild one now (see the
-- top of this file); state is the level's state table.
function LevelParts.CountsAsWild(level, state)
  if GetGameApp():IsFastClickPunishmentEnabled() then return false end
  if LevelParts.Level():IsHintWindowOpen() then return false end
  if (state.inFlight or 0) > 0 then return false end
  return level.InTutorial == nil or not level.InTutorial()
end

-- Keeps the times of the wild clicks (a list, oldest first) that lie less
-- than WILD_SECONDS before now, and now's; answers the new list.
function LevelParts.RecentClicks(times, now)
  local recent = {}
  for _, t in ipairs(times) do
    if now - t < LevelParts.WILD_SECONDS then recent[#recent + 1] = t end
  end
  recent[#recent + 1] = now
  return recent
end

-- Defines every callback of a level scene for the level `level` (see the
-- top of this file).
function LevelParts.Install(level)
  local file = string.match(level.FILE, "[^/]*$")
  local function Row(text) Log(file .. ": " .. text) end
  -- The level's function `name`, called with the rest, when it has one.
  local function Call(name, ...)
    if level[name] ~= nil then return level[name](...) end
  end

  function OnSceneLoad(restore)
    Row("OnSceneLoad " .. tostring(restore))
    if level.MUSIC ~= nil then LevelParts.Level():SetMusic(level.MUSIC) end
    gameState = LevelParts.NewState(level)
    LevelParts.CreateObjects(level.LAYOUT, level.TOOLS)
    -- A saved level that is refused starts new.
    if restore then
      restore = LevelParts.RestoreState(gameState, level.TASKS, LevelParts.StateShape(level))
    else
      LevelParts.AddTasks(level.TASKS)
    end
    LevelParts.ApplyState(level)
    Call("OnStateLoaded", restore)
    local panel = LevelParts.Panel()
    if panel ~= nil then panel:ShowPanel() end
    -- A continued level comes back with the room's column current (and
    -- still sliding in), even when nothing is left to find there.
    if restore then LevelParts.NextGroupIfDone(level.TASKS) end
    Call("OnSceneLoad", restore)
    if level.ENDS_STORY then StoryEnd.OnSceneLoad(level, restore) end
  end

  function OnSceneFree()
    Row("OnSceneFree")
  end

  local tips = level.TIPS or {}

  -- The level's table keeps its clock (level.clock: the seconds its play
  -- field has run since its file last ran; the file runs again whenever
  -- the level comes back to the top, and the table is made anew) and the
  -- times of the recent wild clicks on that clock (level.wildClicks).
  local function ClickFoundNothing()
    if not LevelParts.CountsAsWild(level, gameState) then return end
    level.wildClicks = LevelParts.RecentClicks(level.wildClicks or {}, level.clock or 0)
    if #level.wildClicks < LevelParts.WILD_CLICKS then return end
    level.wildClicks = {}
    Row("WildClicks")
    GetGameApp():EnableFastClickPunishment()
  end

  function OnObjectMouseDown(object)
    local name = object:GetName()
    Row("OnObjectMouseDown " .. name)
    if playField:GetTool() ~= nil then
      LevelParts.ShowTip({tips.tool})
    elseif Call("OnObjectMouseDown", object) then
      return
    elseif LevelParts.IsFindable(level, name) then
      playField:OnObjectFound(object)
    elseif tips[name] ~= nil then
      LevelParts.ShowTip({tips[name]})
    else
      LevelParts.ShowTip(tips.wrong or {})
      ClickFoundNothing()
    end
  end

  for _, callback in ipairs({"OnObjectMouseUp", "OnObjectRightMouseDown", "OnObjectRightMouseUp",
                             "OnObjectMouseEnter", "OnObjectMouseLeave", "OnSetTool"}) do
    _G[callback] = function(object) Row(callback .. " " .. object:GetName()) end
  end

  function OnMouseMove(oldX, oldY, x, y)
  end

  function DefaultOnObjectMouseEnter(object)
  end

  function OnUpdate(dt)
    level.clock = (level.clock or 0) + dt
  end

  function OnObjectFound(object)
    Row("OnObjectFound " .. object:GetName())
    LevelParts.FindLeft(gameState)
    return true
  end

  function CanToolBeApplied(tool, object)
    Row("CanToolBeApplied " .. tool:GetName() .. " " .. object:GetName())
    return Call("CanToolBeApplied", tool, object) == true
  end

  function OnToolApply(tool, object)
    Row("OnToolApply " .. tool:GetName() .. " " .. object:GetName())
    return Call("OnToolApply", tool, object) == true
  end

  function OnObjectReachPanel(object)
    Row("OnObjectReachPanel " .. object:GetName())
    Call("OnObjectReachPanel", object)
    -- Won when every task is done and the last find has reached the panel.
    LevelParts.NextGroupIfDone(level.TASKS)
    if LevelParts.AllArrived(gameState) then OnWin() end
  end

  function OnWin()
    Row("OnWin")
    gameState.won = true
    Call("OnWin")
    if level.ENDS_STORY then StoryEnd.OnWin(level) end
  end

  function OnDialogButtonPress(id, value)
    Row("OnDialogButtonPress " .. id .. " " .. value)
    Call("OnDialogButtonPress", id, value)
    if level.ENDS_STORY then StoryEnd.OnComicReport(level, id, value) end
  end

  function OnButtonPress(name)
    Row("OnButtonPress " .. name)
  end

  function GetLevelState()
    Row("GetLevelState")
    Call("OnSave")
    return LevelParts.SavedState(gameState)
  end

  function GetObjectHintPosition(name)
    Row("GetObjectHintPosition " .. name)
    return LevelParts.HintPosition(name)
  end
end

return LevelParts
