-- Level2.lua: the second demo level, the lighthouse keeper's kitchen. The
-- storm hid the lamp's parts among the kitchen's things. The level screen's
-- play field runs this file when the level starts and again whenever the
-- level comes back to the top; the global playField is its play field.
-- The program calls, by global name:
--   OnSceneLoad(restore)        once: the room, its objects and its tasks;
--                               restore rebuilds the saved level instead,
--                               and wins one whose finds are all made;
--   OnSceneFree()               when the level goes;
--   OnObjectMouseDown(object)   a left press on an object: a listed object
--                               is found, anything else gives a tip;
--   CanToolBeApplied(tool, object), OnToolApply(tool, object),
--   OnSetTool(object)           the oven mitt opens the hot oven, where the
--                               brass cog lies;
--   OnObjectFound(object), OnObjectReachPanel(object)  the find and the
--                               arrival: the kitchen's column with nothing
--                               left to find gives way to the lamp's, the
--                               last arrival wins;
--   OnWin()                     the story's last comics, then the ending
--                               and the credits over the menu;
--   OnDialogButtonPress(id, value), OnButtonPress(name)  the comics'
--                               reports, panel buttons;
--   GetLevelState()             the state table to save (gameState);
--   GetObjectHintPosition(name) where the hint points;
--   the mouse and hover callbacks and OnUpdate(dt), which do nothing.
-- The level's state is the table gameState, saved as it is (only its
-- texts, numbers, booleans and tables of them); constants and helpers
-- live in the table Level2, the pieces both levels share in LevelParts.lua.
-- Written for Lua 5.2.

local Parts = dofile("data/Scripts/Levels/LevelParts.lua")

Level2 = {
  -- name, picture, x, y, depth, turn in degrees, scale; every object's hot
  -- spot is its centre. The kitchen's own things fill the shelves, the
  -- counter, the range and the table; the listed objects hide among them,
  -- some partly behind a thing in front (a higher depth), some beside a
  -- look-alike (the jam by the honey, the kettle by the teapot, the bun by
  -- the bread, the butter by the cheese). The mitt hangs over the oven
  -- door's corner. Nothing to find lies in the bottom strip, where tips
  -- show.
  LAYOUT = {
    {"Room", "data/Textures/Levels/Level2/room.png", 512, 384, 0},
    -- The plate shelf.
    {"Plate1", "plate", 172, 238, 10},
    {"Lens", "lens", 222, 244, 10},
    {"Plate2", "plate", 250, 238, 11},
    {"Plate3", "plate", 300, 238, 10},
    {"MugBlue", "mug_blue", 356, 240, 10},
    -- The window sill and the wall beside it.
    {"SugarBowl", "sugar_bowl", 458, 240, 10},
    {"OilCan", "oil_can", 520, 234, 10},
    {"Vinegar", "vinegar", 546, 231, 11},
    {"MugRed", "mug_red", 620, 240, 10},
    {"Onions", "onions", 688, 110, 10},
    -- The counter and the rail above it.
    {"Twine", "twine", 152, 398, 10},
    {"Wick", "wick", 206, 410, 10, -10},
    {"FlourTin", "flour_tin", 236, 391, 11},
    {"Jar", "jar", 284, 398, 10},
    {"JamJar", "jam_jar", 318, 390, 10},
    {"Board", "board", 402, 396, 10},
    {"Knife", "knife", 406, 390, 11, -6},
    {"Saucepan", "saucepan", 522, 392, 10},
    {"Herbs", "herbs", 560, 342, 9},
    {"Fork", "fork", 634, 362, 9, 8},
    {"Spoon", "spoon", 610, 368, 10, -10},
    {"Crock", "crock", 620, 398, 11},
    {"SaltBox", "salt_box", 680, 392, 10},
    {"Broom", "broom", 716, 518, 9, -6},
    -- The range: its mantel, the cooktop and the oven.
    {"TeaCaddy", "tea_caddy", 770, 168, 10},
    {"Chimney", "chimney", 900, 160, 10},
    {"OilBottle", "oil_bottle", 918, 165, 11},
    {"Colander", "colander", 976, 170, 10},
    {"Trivet", "trivet", 990, 96, 10},
    {"Teapot", "teapot", 790, 310, 10},
    {"IronPot", "iron_pot", 850, 305, 11},
    {"Kettle", "kettle", 944, 305, 10},
    {"Oven", "oven", 866, 490, 10},
    {"OvenOpen", "oven_open", 866, 490, 11},
    {"Cog", "cog", 866, 468, 12},
    {"Towel", "towel", 906, 458, 13},
    {"Mitt", "mitt", 774, 552, 12, 8},
    {"Bucket", "bucket", 996, 642, 10},
    -- The table and the floor.
    {"Potatoes", "potatoes", 204, 640, 10},
    {"EggsBowl", "eggs_bowl", 340, 640, 10},
    {"Bread", "bread", 440, 640, 10},
    {"Bun", "bun", 472, 648, 11},
    {"Cheese", "cheese", 560, 640, 10},
    {"Butter", "butter", 594, 648, 11},
    {"Cabbage", "cabbage", 702, 636, 10},
    {"FishPlate", "fish_plate", 500, 678, 10},
    {"RollingPin", "rolling_pin", 646, 682, 10, 4},
    {"Carrots", "carrots", 338, 688, 10},
  },
  -- location, text key, objects. The kitchen's things first; the lamp's
  -- parts have their own column, shown once the first is done.
  TASKS = {
    {"RootZoomZone", "L2_TASK_TEAPOT", {"Teapot"}},
    {"RootZoomZone", "L2_TASK_JAR", {"Jar"}},
    {"RootZoomZone", "L2_TASK_SPOON", {"Spoon"}},
    {"RootZoomZone", "L2_TASK_BREAD", {"Bread"}},
    {"RootZoomZone", "L2_TASK_CHEESE", {"Cheese"}},
    {"RootZoomZone", "L2_TASK_MITT", {"Mitt"}},
    {"LampParts", "L2_TASK_LENS", {"Lens"}},
    {"LampParts", "L2_TASK_WICK", {"Wick"}},
    {"LampParts", "L2_TASK_OILCAN", {"OilCan"}},
    {"LampParts", "L2_TASK_CHIMNEY", {"Chimney"}},
    {"LampParts", "L2_TASK_COG", {"Cog"}},
  },
  TOOLS = {Mitt = true},
}

-- ---- Helpers ----

-- The pictures follow the state: the oven shut, or open with the cog on
-- its rack (hidden while the door is shut, so no click finds it).
function Level2.ApplyState()
  Parts.SetOpacity("Oven", gameState.ovenOpen and 0 or 1)
  Parts.SetOpacity("OvenOpen", gameState.ovenOpen and 1 or 0)
  Parts.SetOpacity("Cog", gameState.ovenOpen and 1 or 0)
end

function Level2.WrongClick()
  Parts.Level():ShowTip(GetTextString("L2_TIP_WRONG_1"), GetTextString("L2_TIP_WRONG_2"),
                        GetTextString("L2_TIP_WRONG_3"))
end

-- ---- Scene callbacks ----

function OnSceneLoad(restore)
  Log("Level2.lua: OnSceneLoad " .. tostring(restore))
  -- The kitchen's own waltz instead of one of the level musics.
  Parts.Level():SetMusic("kitchenMusic")
  gameState = {zoomZones = {}, toolMap = {Mitt = true}, ovenOpen = false, won = false}
  Parts.CreateObjects(Level2.LAYOUT, Level2.TOOLS)
  -- A saved level that is refused starts new.
  if restore then
    restore = Parts.RestoreState(gameState, Level2.TASKS)
  else
    Parts.AddTasks(Level2.TASKS)
  end
  Level2.ApplyState()
  local panel = Parts.Panel()
  if panel ~= nil then panel:ShowPanel() end
  if restore then
    -- The lamp's parts have their own column on the panel; a continued
    -- level comes back with the kitchen's column current, even when
    -- nothing is left to find there.
    Parts.NextGroupIfDone(Level2.TASKS)
    Level2.ContinueStory()
  end
end

function OnSceneFree()
  Log("Level2.lua: OnSceneFree")
end

function OnObjectMouseDown(object)
  local name = object:GetName()
  Log("Level2.lua: OnObjectMouseDown " .. name)
  if playField:GetTool() ~= nil then
    Parts.Level():ShowTip(GetTextString("L2_TIP_TOOL"))
  elseif Parts.IsTaskObject(Level2.TASKS, name) then
    playField:OnObjectFound(object)
  elseif name == "Oven" then
    Parts.Level():ShowTip(GetTextString("L2_TIP_OVEN"))
  else
    Level2.WrongClick()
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
  Parts.FindLeft(gameState)
  return true
end

function CanToolBeApplied(tool, object)
  local toolName, name = tool:GetName(), object:GetName()
  Log("Level2.lua: CanToolBeApplied " .. toolName .. " " .. name)
  if toolName == "Mitt" and name == "Oven" then return not gameState.ovenOpen end
  return false
end

function OnToolApply(tool, object)
  local toolName, name = tool:GetName(), object:GetName()
  Log("Level2.lua: OnToolApply " .. toolName .. " " .. name)
  if toolName ~= "Mitt" or name ~= "Oven" or gameState.ovenOpen then return false end
  gameState.ovenOpen = true
  Level2.ApplyState()
  Parts.Level():ShowTip(GetTextString("L2_TIP_OVEN_OPEN"))
  return true
end

function OnSetTool(object)
  Log("Level2.lua: OnSetTool " .. object:GetName())
end

function OnObjectReachPanel(object)
  Log("Level2.lua: OnObjectReachPanel " .. object:GetName())
  -- Once nothing is left to find in the kitchen's column, the lamp's is
  -- shown; the level is won when every task is done and the last find has
  -- reached the panel.
  Parts.NextGroupIfDone(Level2.TASKS)
  if Parts.AllArrived(gameState) then OnWin() end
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

function GetLevelState()
  Log("Level2.lua: GetLevelState")
  return Parts.SavedState(gameState)
end

function GetObjectHintPosition(name)
  Log("Level2.lua: GetObjectHintPosition " .. name)
  return Parts.HintPosition(name)
end

-- Story

-- The won kitchen ends the story: the comic "Victory", then "Closing" as
-- soon as the first one closes, then the main menu. The level's state
-- notes the comic on screen under the key comic.
function Level2.TellVictory()
  Log("Level2.lua: TellVictory")
  gameState.comic = "Victory"
  Parts.Level():ShowComicScreen("Victory")
end

function Level2.OnStoryComicReport(id, value)
  if id ~= "ComicScreen" or value ~= "COMIC_CLOSED" then return end
  if gameState.comic == "Victory" then
    gameState.comic = "Closing"
    Parts.Level():ShowComicScreen("Closing")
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
    if not Parts.Level():HasUncompletedTask() then OnWin() end
    return
  end
  local comic = gameState.comic
  if comic ~= "Victory" and comic ~= "Closing" then comic = "Victory" end
  Log("Level2.lua: ContinueStory " .. comic)
  gameState.comic = comic
  Parts.Level():ShowComicScreen(comic)
end

-- The story is over: the player's profile names no level and holds no
-- saved one, and notes the story finished, so the menu shows the lamp lit
-- and its next "Play" asks before a new game starts in the study.
-- Then the level stops being the profiles' current level screen (a second
-- call is needed when the manager still remembered an earlier level):
-- that writes the profile file without asking the level for its state,
-- and no later save writes the finished level back. The ending and the
-- credits show over the menu.
function Level2.FinishStory()
  Log("Level2.lua: FinishStory")
  local profiles = GetGameManager():GetProfileManager()
  local profile = profiles:GetCurrentProfile()
  if profile ~= nil then
    profile:SetLastLevelName("")
    profile:SetLastLevelStateDump("", "", "")
    profile:SetStoryFinished(true)
  end
  for _ = 1, 2 do
    if profiles:GetCurrentLevelScreen() == nil then break end
    profiles:SetCurrentLevelScreen(nil)
  end
  Parts.Level():ExitToEnding()
end
