-- Level1.lua: the first demo level, a study at night. The level screen's
-- play field runs this file when the level starts and again whenever the
-- level comes back to the top; the global playField is its play field.
-- LevelParts.lua makes every callback the program calls (OnSceneLoad, the
-- mouse callbacks, the finds, the tools, the win, the save and the hint);
-- this file is the study's table Level1 (its room, tasks, tools, first
-- state, the pictures that follow the state and tips) and the study's own
-- rules, which those callbacks call:
--   Level1.OnStateLoaded(restore)  the puzzle box follows the state, the
--                               tutorial makes its own;
--   Level1.OnSceneLoad(restore) the opening comic of a new game, the
--                               tutorial, and a continued win that asks
--                               again;
--   Level1.OnObjectMouseDown(object)  the puzzle box opens the mini-game
--                               MiniGame1.lua, whose solution
--                               ("MSG_MINIGAME_DONE") opens the box and
--                               shows the rope;
--   Level1.CanToolBeApplied(tool, object), Level1.OnToolApply(tool, object)
--                               the key opens the chest (the gold coin lies
--                               inside), the matches light the candle;
--   Level1.OnObjectReachPanel(object)  the coin shows an info screen, the
--                               first tool a hint on the toolbar;
--   Level1.OnWin()              a question: on to the kitchen, or the menu;
--   Level1.OnDialogButtonPress(id, value)  its answer, the comic's and the
--                               mini-game's reports;
--   Level1.OnSave()             the tutorial notes whether hints are off;
--   Level1.InTutorial()         whether the tutorial runs (wild clicks do
--                               not count then).
-- The level's state is the table gameState (LevelParts.lua says what it
-- holds). Written for Lua 5.2.

local Parts = dofile("data/Scripts/Levels/LevelParts.lua")

Level1 = {
  FILE = "data/Scripts/Levels/Level1.lua",
  NEXT = "data/Scripts/Levels/Level2.lua",
  -- name, picture, x, y, depth, turn in degrees, scale; every object's hot
  -- spot is its centre. Most of what stands in the study is no task: the
  -- listed objects hide among books, papers and boxes, some partly behind
  -- a thing in front (a higher depth), some beside a look-alike. Nothing
  -- to find lies in the bottom strip, where tips show.
  LAYOUT = {
    {"Room", "data/Textures/Levels/Level1/room.png", 512, 384, 0},
    -- On top of the bookcase.
    {"Clock", "clock", 250, 40, 10},
    {"Vase", "vase", 278, 30, 11},
    {"Globe", "globe", 400, 32, 10},
    -- Its four shelves.
    {"BooksA", "books_a", 212, 149, 10},
    {"Book", "book", 292, 160, 10, -8},
    {"Hourglass", "hourglass", 322, 157, 12},
    {"BooksB", "books_b", 392, 152, 10},
    {"BooksC", "books_c", 220, 259, 10},
    {"Cup", "cup", 304, 276, 10},
    {"TeaTin", "tea_tin", 334, 268, 12},
    {"BooksD", "books_d", 398, 261, 10},
    {"BookStack", "book_stack", 204, 374, 10},
    {"Feather", "feather", 262, 372, 10, 14},
    {"Bottle", "bottle", 278, 371, 12},
    {"Scroll", "scroll", 336, 385, 10},
    {"Candlestick", "candlestick", 408, 368, 10},
    {"BooksE", "books_e", 210, 480, 10},
    {"Lemon", "lemon", 288, 494, 10},
    {"Pear", "pear", 330, 493, 10, -20},
    {"Plum", "plum", 347, 496, 12},
    {"Jug", "jug", 402, 481, 10},
    -- The walls and the window sill.
    {"Seascape", "seascape", 536, 150, 10},
    {"Portrait", "portrait", 962, 150, 10},
    {"Telescope", "telescope", 690, 282, 10},
    {"Plant", "plant", 860, 256, 10},
    -- The desk.
    {"Apple", "apple", 604, 384, 10},
    {"Orange", "orange", 642, 386, 11},
    {"FruitBowl", "fruit_bowl", 624, 410, 12},
    {"Lamp", "lamp", 716, 390, 10},
    {"Candle", "candle", 770, 397, 10},
    {"CandleLit", "candle_lit", 770, 397, 11},
    {"Quill", "quill", 814, 388, 9, 10},
    {"Inkwell", "inkwell", 808, 414, 11},
    {"Matches", "matches", 844, 420, 10, 12},
    {"Papers", "papers", 902, 404, 11},
    {"Spectacles", "spectacles", 912, 392, 13},
    {"PocketWatch", "pocket_watch", 972, 406, 10},
    -- The floor.
    {"Chest", "chest", 300, 598, 10},
    {"ChestOpen", "chest_open", 300, 598, 11},
    {"Coin", "coin", 300, 622, 12},
    {"Footstool", "footstool", 480, 628, 10},
    {"Hat", "hat", 470, 594, 11, -6},
    {"Boots", "boots", 540, 616, 12},
    {"WasteBasket", "waste_basket", 640, 616, 12},
    {"Key", "key", 672, 640, 10, 160},
    {"Rope", "rope", 790, 604, 10},
    {"YarnBasket", "yarn_basket", 900, 624, 10},
    {"Umbrella", "umbrella", 1000, 560, 10, -8},
    {"Scissors", "scissors", 570, 694, 10, 20},
    {"ToyBall", "toy_ball", 420, 690, 10},
    {"BookStackB", "book_stack_b", 232, 700, 10},
    {"Cushion", "cushion", 770, 704, 10},
    -- The puzzle box, whose lock is the mini-game: closed and open
    -- pictures in one place, under the rope.
    {"PuzzleBox", "puzzle_box", 790, 616, 9, 0, 0.6},
    {"PuzzleBoxOpen", "puzzle_box_open", 790, 616, 9, 0, 0.6},
  },
  -- location, text key, objects, and the plural text key of the fruit.
  TASKS = {
    {"RootZoomZone", "L1_TASK_FRUIT", {"Apple", "Pear"}, "L1_TASK_FRUIT_PLURAL"},
    {"RootZoomZone", "L1_TASK_BOOK", {"Book"}},
    {"RootZoomZone", "L1_TASK_CLOCK", {"Clock"}},
    {"RootZoomZone", "L1_TASK_CUP", {"Cup"}},
    {"RootZoomZone", "L1_TASK_HAT", {"Hat"}},
    {"RootZoomZone", "L1_TASK_FEATHER", {"Feather"}},
    {"RootZoomZone", "L1_TASK_KEY", {"Key"}},
    {"Desk", "L1_TASK_CANDLE", {"CandleLit"}},
    {"Desk", "L1_TASK_LAMP", {"Lamp"}},
    {"Desk", "L1_TASK_ROPE", {"Rope"}},
    {"Desk", "L1_TASK_MATCHES", {"Matches"}},
    {"Desk", "L1_TASK_COIN", {"Coin"}},
  },
  TOOLS = {Key = true, Matches = true},
  -- The mini-game's state is miniGame = {solved = bool}; the tutorial's
  -- is made once the state is loaded (Level1.TutorialOnStateLoaded).
  STATE = {chestOpen = false, candleLit = false, miniGame = {solved = false}},
  -- What the state gains while the study is played: the tutorial's notes
  -- and the comic on screen.
  SAVED = {
    tutorial = {bookHint = "boolean", toolHint = "boolean", hintsOff = "boolean"},
    comic = {"Opening"},
  },
  -- The chest open with the coin inside, the candle burning.
  PICTURES = {
    {"chestOpen", {"ChestOpen", "Coin"}, {"Chest"}},
    {"candleLit", {"CandleLit"}, {"Candle"}},
  },
  TIPS = {
    tool = "L1_TIP_TOOL",
    wrong = {"L1_TIP_WRONG_1", "L1_TIP_WRONG_2", "L1_TIP_WRONG_3"},
    Chest = "L1_TIP_CHEST",
    Candle = "L1_TIP_CANDLE",
  },
}

Parts.Install(Level1)

-- ---- Helpers ----

-- The pictures follow the state, once a tool has changed it.
function Level1.ApplyState()
  Parts.ApplyState(Level1)
end

-- ---- Tutorial hints ----
-- The first start of a new game teaches with two hint windows: one on the
-- book, which only a click on the book closes (the same click finds it),
-- and, when the first tool reaches the panel, one pointing at the toolbar
-- button. The windows' check box turns further hints off. gameState.tutorial keeps whether the
-- book hint belongs to this game (it comes after the opening comic, and
-- again on continue while the book is still to find), whether the toolbar
-- hint is still to come and whether the player turned hints off.

Level1.TUTORIAL_OBJECT = "Book"
-- Where the hint windows stand: over the bare wall, and over the floor
-- between the desk and the chest, clear of every object.
Level1.FIRST_HINT_X, Level1.FIRST_HINT_Y = 740, 215
Level1.TOOL_HINT_X, Level1.TOOL_HINT_Y = 380, 420
-- The panel's open-toolbar button, where found tools go.
Level1.TOOLBAR_X, Level1.TOOLBAR_Y = 63, 636

-- A new game: the player's profile names no level yet (the menu's new game
-- clears it; a level reached from another, or continued, has one).
function Level1.IsNewGame()
  local profile = GetGameManager():GetProfileManager():GetCurrentProfile()
  return profile == nil or profile:GetLastLevelName() == ""
end

-- The first hint comes once the panel it speaks of has slid in and shows
-- its objects (a window over the level holds the panel where it is).
Level1.FIRST_HINT_DELAY = 2.2

function Level1.StartTutorial()
  Log("Level1.lua: StartTutorial")
  TimerDoString("Level1.ShowFirstHint()", Level1.FIRST_HINT_DELAY, Parts.Level():GetTimer())
end

function Level1.ShowFirstHint()
  Log("Level1.lua: ShowFirstHint")
  if not playField:HasObject(Level1.TUTORIAL_OBJECT) then
    gameState.tutorial.bookHint = false
    return
  end
  local object = playField:GetObject(Level1.TUTORIAL_OBJECT)
  Parts.Level():ShowHintDialog(Level1.FIRST_HINT_X, Level1.FIRST_HINT_Y,
                                CPoints(object:GetScrX(), object:GetScrY()),
                                GetTextString("L1_HINT_FIND_BOOK"), object, true)
end

-- After the scene's state is made or restored: the tutorial's own state
-- (a fresh level of a new game still has both hints to come), and a
-- restored choice to see no hints.
function Level1.TutorialOnStateLoaded(restore)
  if gameState.tutorial == nil then
    local newGame = not restore and Level1.IsNewGame()
    gameState.tutorial = {bookHint = newGame, toolHint = newGame, hintsOff = false}
  end
  Parts.Level():SetHintsActive(not gameState.tutorial.hintsOff)
end

-- A continued new game whose opening comic had closed: the book hint that
-- was due, or showing, when the player left comes again while the book is
-- still to find (the comic, when it had not closed, starts the tutorial
-- itself).
function Level1.TutorialOnContinue()
  if gameState.comic == nil and gameState.tutorial.bookHint and playField:HasObject(Level1.TUTORIAL_OBJECT) then
    Level1.StartTutorial()
  end
end

-- The first tool to reach the panel of a new game: a hint on the toolbar.
function Level1.TutorialOnReachPanel(object)
  local tutorial = gameState.tutorial
  if not tutorial.toolHint or not Level1.TOOLS[object:GetName()] then return end
  tutorial.toolHint = false
  Parts.Level():ShowHintDialog(Level1.TOOL_HINT_X, Level1.TOOL_HINT_Y, Level1.TOOLBAR_X, Level1.TOOLBAR_Y,
                                GetTextString("L1_HINT_TOOLBAR"), false, false)
end

-- The tutorial runs from the first start of a new game until its book is
-- found: the book's hint is due or shows (with the hints on). Wild clicks
-- do not count then (LevelParts.lua).
function Level1.InTutorial()
  local tutorial = gameState.tutorial
  return tutorial ~= nil and tutorial.bookHint and Parts.Level():IsHintsActive() and
         playField:HasObject(Level1.TUTORIAL_OBJECT)
end

-- The tutorial's state as it is saved: whether the player turned hints off.
function Level1.TutorialSaveState()
  gameState.tutorial.hintsOff = not Parts.Level():IsHintsActive()
end

-- Seconds after a continued study stands before a win that was not
-- answered asks again.
Level1.CONTINUED_WIN_DELAY = 1.0

-- ---- The study's rules ----

function Level1.OnStateLoaded(restore)
  Level1.TutorialOnStateLoaded(restore)
  Level1.MiniGameApplyState()
end

-- A new game opens with the comic; a continued one goes on with its
-- tutorial. A study left
-- won (its question open) or with nothing more to find (the last find
-- still flying) asks the question after the win again, once the screen it
-- was continued from has gone.
function Level1.OnSceneLoad(restore)
  Level1.OpenOpeningComic(restore)
  if restore then Level1.TutorialOnContinue() end
  if restore and (gameState.won or not Parts.Level():HasUncompletedTask()) then
    TimerDoString("OnWin()", Level1.CONTINUED_WIN_DELAY, Parts.Level():GetTimer())
  end
end

-- The puzzle box takes the click: it opens the mini-game.
function Level1.OnObjectMouseDown(object)
  if not Level1.MiniGameOpens(object:GetName()) then return false end
  Level1.MiniGameRun()
  return true
end

function Level1.CanToolBeApplied(tool, object)
  local toolName, name = tool:GetName(), object:GetName()
  if toolName == "Key" and name == "Chest" then return not gameState.chestOpen end
  if toolName == "Matches" and name == "Candle" then return not gameState.candleLit end
  return false
end

function Level1.OnToolApply(tool, object)
  local toolName, name = tool:GetName(), object:GetName()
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

function Level1.OnObjectReachPanel(object)
  if object:GetName() == "Coin" then Parts.Level():ShowInfoScreen(GetTextString("L1_COIN_INFO")) end
  Level1.TutorialOnReachPanel(object)
end

function Level1.OnWin()
  Parts.Level():ShowYesNoDialog("L1_NEXT_LEVEL", GetTextString("L1_WIN_TEXT"), GetTextString("L1_WIN_CAPTION"))
end

function Level1.OnDialogButtonPress(id, value)
  Level1.OnOpeningComicReport(id, value)
  Level1.MiniGameAnswer(id, value)
  if id ~= "L1_NEXT_LEVEL" then return end
  local level = Parts.Level()
  if value == "true" then
    level:ScreenDestroy()
    load_level(Level1.NEXT, false)
  else
    level:ExitToMenu()
  end
end

function Level1.OnSave()
  Level1.TutorialSaveState()
end

-- Opening comic

-- A new game opens with the comic "Opening" over the study: the player's
-- profile names no level yet (the menu's "Play" clears the name for a new
-- game; the level writes its own name there once it stands). A player who
-- already plays the story goes straight to the study. The level's state
-- notes the comic under the key comic until it has closed, and the saved
-- level keeps it: a continued level whose comic had not closed shows it
-- again, from its start.
function Level1.OpenOpeningComic(restore)
  if restore then
    if gameState.comic ~= "Opening" then return end
  else
    local profile = GetGameManager():GetProfileManager():GetCurrentProfile()
    if profile ~= nil and profile:GetLastLevelName() ~= "" then return end
  end
  Log("Level1.lua: OpenOpeningComic")
  gameState.comic = "Opening"
  Parts.Level():ShowComicScreen("Opening")
end

-- When the opening comic has closed, the tutorial takes over.
function Level1.OnOpeningComicReport(id, value)
  if id ~= "ComicScreen" or value ~= "COMIC_CLOSED" or gameState.comic ~= "Opening" then return end
  gameState.comic = nil
  if Level1.StartTutorial then Level1.StartTutorial() end
end

-- Mini-game
-- A puzzle box stands on the floor; its lock is the mini-game MiniGame1.lua.
-- Solved (or skipped), the box stands open and the rope of the rope task
-- lies in it: the level cannot be finished without it. The box stands in
-- the layout; the state is gameState.miniGame = {solved = bool}.

Level1.MINIGAME = "data/Scripts/Levels/MiniGame1.lua"
Level1.MINIGAME_PRIZE = "Rope"

function Level1.MiniGameApplyState()
  local solved = gameState.miniGame ~= nil and gameState.miniGame.solved
  Parts.SetOpacity("PuzzleBox", solved and 0 or 1)
  Parts.SetOpacity("PuzzleBoxOpen", solved and 1 or 0)
  Parts.SetOpacity(Level1.MINIGAME_PRIZE, solved and 1 or 0)
end

function Level1.MiniGameOpens(name)
  return name == "PuzzleBox"
end

function Level1.MiniGameRun()
  Log("Level1.lua: RunMiniGame " .. Level1.MINIGAME)
  Parts.Level():RunMiniGame(Level1.MINIGAME)
end

-- The mini-game's outcome arrives with its file as the id.
function Level1.MiniGameAnswer(id, value)
  if id ~= Level1.MINIGAME then return end
  if value ~= "MSG_MINIGAME_DONE" and value ~= "MSG_MINIGAME_SKIPPED" then return end
  gameState.miniGame = {solved = true}
  Level1.MiniGameApplyState()
  Parts.Level():ShowTip(GetTextString("L1_TIP_BOX_OPEN"))
end

