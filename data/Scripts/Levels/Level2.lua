-- Level2.lua: the second demo level, the lighthouse keeper's kitchen. The
-- storm hid the lamp's parts among the kitchen's things. The level screen's
-- play field runs this file when the level starts and again whenever the
-- level comes back to the top; the global playField is its play field.
-- LevelParts.lua makes every callback the program calls (OnSceneLoad, the
-- mouse callbacks, the finds, the tools, the win, the save and the hint);
-- this file is the kitchen's table Level2 (its room, tasks, tool, first
-- state, the pictures that follow the state, music and tips) and the
-- kitchen's own rules, which those callbacks call:
--   Level2.CanToolBeApplied(tool, object), Level2.OnToolApply(tool, object)
--                               the oven mitt opens the hot oven, where the
--                               brass cog lies.
-- The kitchen is the story's last level (ENDS_STORY): once won, the
-- story's last comics, then the main menu with the ending, where a click
-- brings the credits (StoryEnd.lua); a continued kitchen goes on with
-- them, and one whose finds are all made is won.
-- The level's state is the table gameState (LevelParts.lua says what it
-- holds). Written for Lua 5.2.

local Parts = dofile("data/Scripts/Levels/LevelParts.lua")

Level2 = {
  FILE = "data/Scripts/Levels/Level2.lua",
  -- The story ends when the kitchen is won.
  ENDS_STORY = true,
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
