-- Level2.lua: the second demo level, the lighthouse keeper's kitchen. The
-- storm hid the lamp's parts among the kitchen's things. The level screen's
-- play field runs this file when the level starts and again whenever the
-- level comes back to the top; the global playField is its play field.
-- LevelParts.lua makes every callback the program calls (OnSceneLoad, the
-- mouse callbacks, the finds, the tools, the win, the save and the hint);
-- this file is the kitchen's table Level2 (its room, tasks, tool, first
-- state, the pictures that follow the state, music and tips) and the
-- kitchen's own rules, which those callbacks call:
--   Level2.OnSceneLoad(restore) a continued kitchen goes on with its story,
--                               and one whose finds are all made is won;
--   Level2.CanToolBeApplied(tool, object), Level2.OnToolApply(tool, object)
--                               the oven mitt opens the hot oven, where the
--                               brass cog lies;
--   Level2.OnWin()              the story's last comics, then the main
--                               menu with the ending, where a click
--                               brings the credits;
--   Level2.OnDialogButtonPress(id, value)  the comics' reports.
-- The level's state is the table gameState (LevelParts.lua says what it
-- holds). Written for Lua 5.2.

local Parts = dofile("data/Scripts/Levels/LevelParts.lua")

Level2 = {
  FILE = "data/Scripts/Levels/Level2.lua",
  -- The last level name of a player who has finished the story (the menu
  -- knows it too); it names no scene.
  STORY_END = "TheEnd",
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
  STATE = {ovenOpen = false},
  -- The comic on screen while the story ends.
  SAVED = {comic = {"Victory", "Closing"}},
  -- The oven shut, or open with the cog on its rack (hidden while the door
  -- is shut, so no click finds it).
  PICTURES = {{"ovenOpen", {"OvenOpen", "Cog"}, {"Oven"}}},
  -- The kitchen's own waltz instead of one of the level musics.
  MUSIC = "kitchenMusic",
  TIPS = {
    tool = "L2_TIP_TOOL",
    wrong = {"L2_TIP_WRONG_1", "L2_TIP_WRONG_2", "L2_TIP_WRONG_3"},
    Oven = "L2_TIP_OVEN",
  },
}

Parts.Install(Level2)

-- ---- Helpers ----

-- The pictures follow the state, once a tool has changed it.
function Level2.ApplyState()
  Parts.ApplyState(Level2)
end

-- ---- The kitchen's rules ----

-- A continued kitchen goes on with its story.
function Level2.OnSceneLoad(restore)
  if restore then Level2.ContinueStory() end
end

function Level2.CanToolBeApplied(tool, object)
  if tool:GetName() == "Mitt" and object:GetName() == "Oven" then return not gameState.ovenOpen end
  return false
end

function Level2.OnToolApply(tool, object)
  if tool:GetName() ~= "Mitt" or object:GetName() ~= "Oven" or gameState.ovenOpen then return false end
  gameState.ovenOpen = true
  Level2.ApplyState()
  Parts.Level():ShowTip(GetTextString("L2_TIP_OVEN_OPEN"))
  return true
end

function Level2.OnWin()
  Level2.TellVictory()
end

function Level2.OnDialogButtonPress(id, value)
  Level2.OnStoryComicReport(id, value)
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

-- The story is over. The player's profile keeps it as its last level:
-- the name Level2.STORY_END with no saved state, so the menu shows the
-- lamp lit and its next "Play" asks before a new game starts in the study.
-- Then the level stops being the profiles' current level screen (a second
-- call is needed when the manager still remembered an earlier level):
-- that writes the profile file without asking the level for its state,
-- and no later save writes the finished level back. The level goes back
-- to the main menu, which is made at once and, while Level2.endingDue is
-- set, shows the ending; the credits follow from there.
function Level2.FinishStory()
  Log("Level2.lua: FinishStory")
  local profiles = GetGameManager():GetProfileManager()
  local profile = profiles:GetCurrentProfile()
  if profile ~= nil then
    profile:SetLastLevelName(Level2.STORY_END)
    profile:SetLastLevelStateDump("", "", "")
  end
  for _ = 1, 2 do
    if profiles:GetCurrentLevelScreen() == nil then break end
    profiles:SetCurrentLevelScreen(nil)
  end
  Level2.endingDue = true
  Parts.Level():ExitToMenu()
  Level2.endingDue = nil
end
