-- The game's start-up script. It runs once, when the game manager is made,
-- after the global script functions are registered and before the first
-- screen exists. It only prepares: it names the sound effects the program
-- plays, registers the developer console's commands and defines the comics.
-- The players are the main menu's business: on a first start it asks for a
-- name. It draws and plays nothing; the start sequence's screens do. The
-- program calls here:
--   OnGameStarted()          in the first frame (queued below);
--   LoadGlobalComicsData()   once, when the comics manager is first asked
--                            for (the first comic screen): registers the
--                            comics' characters and records the comics;
--   GetScreenLeftIndent()    whenever a comic shows a character at the
--                            left: the width of the level's game panel;
--   RegisterConsoleCommands() and ProcessConsoleCommand(line) for the
--                            developer console. The showcase of data/Scripts/Showcase/ runs on the console's
-- "demo" command in tester mode.
-- Written for Lua 5.2: no setfenv/getfenv, no table.getn, no implicit arg.

Log("GameInit.lua: start")

-- The sound effects the program asks for by name.
local sounds = {
  { name = "OnWindow",            file = "data/Sound/OnWindow.ogg" },
  { name = "OnButtonPress",       file = "data/Sound/OnButtonPress.ogg" },
  { name = "MouseOver",           file = "data/Sound/MouseOver.wav" },
  { name = "L99S12",              file = "data/Sound/L99S12.ogg" },
  { name = "L99S13",              file = "data/Sound/L99S13.ogg" },
  { name = "OnTitleLetterAppear", file = "data/Sound/OnTitleLetterAppear.ogg" },
}

for i = 1, #sounds do
  AddSound(sounds[i].name, sounds[i].file)
end

-- The game's levels, in the order the story plays them: the only scenes a
-- saved game may continue (the program refuses any other saved level).
GameLevels = {
  "data/Scripts/Levels/Level1.lua",
  "data/Scripts/Levels/Level2.lua",
}

-- A row once the global timer has run for a second.
GTimerDoString("Log('GameInit.lua: the global timer runs')", 1.0)

-- Tester mode: the current profile has the testers' name.
local function IsTesterProfile()
  local profile = GetGameManager():GetProfileManager():GetCurrentProfile()
  return profile ~= nil and profile:GetName() == "TaViKtEsT"
end

-- The developer console (opened with the ` key in tester mode). Its
-- commands, in the order Tab completes them; any other line runs as Lua.
local consoleCommands = {
  { name = "help", run = function()
      return "help | demo | profiling on | profiling off | block | punish | quit | any Lua"
    end },
  { name = "demo", run = function()
      if not IsTesterProfile() then
        return "the showcase runs in tester mode only"
      end
      dofile("data/Scripts/Showcase/Showcase.lua")
      return RunShowcase()
    end },
  { name = "profiling", run = function(argument)
      local on = argument ~= "off"
      GetGameApp():EnableProfilingInfo(on)
      return on and "profiling info on" or "profiling info off"
    end },
  { name = "block", run = function()
      Console:BlockExecution()
      return "resumed"
    end },
  { name = "punish", run = function()
      local app = GetGameApp()
      if app:IsFastClickPunishmentEnabled() then
        return "a fast-click punishment is already running"
      end
      app:EnableFastClickPunishment()
      return "fast-click punishment on"
    end },
  { name = "quit", run = function()
      GetGameApp():Shutdown(true)
      return "quitting"
    end },
}

function RegisterConsoleCommands()
  for i = 1, #consoleCommands do
    Console:RegisterCommand(consoleCommands[i].name)
  end
end

-- Runs one line typed into the console and answers the text to show.
function ProcessConsoleCommand(line)
  local name, argument = string.match(line, "^(%S+)%s*(.-)%s*$")
  for i = 1, #consoleCommands do
    if consoleCommands[i].name == name then
      return tostring(consoleCommands[i].run(argument) or "")
    end
  end
  -- An expression shows its value; a statement runs as it is.
  local chunk, message = load("return " .. line, "=console")
  if not chunk then
    chunk, message = load(line, "=console")
  end
  if not chunk then
    return message
  end
  local ok, result = pcall(chunk)
  if not ok then
    return tostring(result)
  end
  if result == nil then
    return ""
  end
  return tostring(result)
end

-- The comics. A level opens one by name (its scene calls the level's
-- ShowComicScreen) and hears "COMIC_SWITCH_TO_NEXT_ACTION" after each
-- step and "COMIC_CLOSED" after the last, through its OnDialogButtonPress
-- with the id "ComicScreen".
--   "Opening"  Level1 shows it on its first start, before its first hint;
--   "Victory"  the last level shows it when it is won;
--   "Closing"  the last level opens it when "Victory" closes
--              (StoryEnd.lua names both).

-- The game panel takes the screen's left 120 pixels; a character at the
-- left stands 100 pixels right of it.
local SCREEN_LEFT_INDENT = 120

function GetScreenLeftIndent()
  return SCREEN_LEFT_INDENT
end

-- Where a character enters: 0 at the left as painted, 1 at the right,
-- mirrored.
local LEFT, RIGHT = 0, 1

-- The painted characters: one frame each, their hot spot the middle of
-- their feet; the colour is that of their lines. The closing comic's
-- picture of the lamp lit enters as a character too, at the left: its hot
-- spot puts the picture's middle at (572, 476), between the two speakers
-- and under the speech panel (it never speaks).
local COMIC_CHARACTERS = {
  { name = "Nela",  file = "data/Textures/Comics/nela.png",  width = 240, height = 520, colour = "0xFFFFD890" },
  { name = "Orrin", file = "data/Textures/Comics/orrin.png", width = 260, height = 520, colour = "0xFFA8D8FF" },
  { name = "LampLit", file = "data/Textures/Comics/lamp_lit.png", width = 400, height = 400,
    colour = "0xFFFFFFFF", hotX = 200 - (572 - 220), hotY = 200 + (768 - 476) },
}

-- Each comic is a list of actions: show (character, side), say
-- (character, text key), dim (character), hide (character). A step of the
-- comic runs up to and including the next line.
local COMIC_SCENES = {
  { name = "Opening", actions = {
      { "show", "Nela", LEFT },
      { "say", "Nela", "COMIC_OPENING_1" },
      { "dim", "Nela" },
      { "show", "Orrin", RIGHT },
      { "say", "Orrin", "COMIC_OPENING_2" },
      { "dim", "Orrin" },
      { "say", "Nela", "COMIC_OPENING_3" },
      { "dim", "Nela" },
      { "say", "Orrin", "COMIC_OPENING_4" },
      { "hide", "Nela" },
      { "hide", "Orrin" },
  } },
  { name = "Victory", actions = {
      { "show", "Orrin", RIGHT },
      { "say", "Orrin", "COMIC_VICTORY_1" },
      { "dim", "Orrin" },
      { "show", "Nela", LEFT },
      { "say", "Nela", "COMIC_VICTORY_2" },
      { "hide", "Nela" },
      { "hide", "Orrin" },
  } },
  { name = "Closing", actions = {
      { "show", "LampLit", LEFT },
      { "show", "Nela", LEFT },
      { "show", "Orrin", RIGHT },
      { "dim", "Nela" },
      { "say", "Orrin", "COMIC_CLOSING_1" },
      { "dim", "Orrin" },
      { "say", "Nela", "COMIC_CLOSING_2" },
      { "hide", "Nela" },
      { "hide", "Orrin" },
      { "hide", "LampLit" },
  } },
}

local function RecordComic(comics, scene)
  comics:BeginComic(scene.name)
  for i = 1, #scene.actions do
    local kind, who, what = scene.actions[i][1], scene.actions[i][2], scene.actions[i][3]
    if kind == "show" then
      comics:ShowCharacter(who, what)
    elseif kind == "say" then
      comics:AddCharacterCue(who, GetTextString(what))
    elseif kind == "dim" then
      comics:FadeCharacter(who)
    elseif kind == "hide" then
      comics:HideCharacter(who)
    end
  end
  comics:EndComic()
end

function LoadGlobalComicsData()
  Log("GameInit.lua: LoadGlobalComicsData")
  local comics = GetComicsManager()
  for i = 1, #COMIC_CHARACTERS do
    local c = COMIC_CHARACTERS[i]
    local animation = CreateAnimation(c.file, 0, 0, c.width, c.height, 1, 1)
    animation:SetHotSpot(c.hotX or c.width / 2, c.hotY or c.height)
    comics:RegisterCharacter(c.name, animation, c.colour)
  end
  for i = 1, #COMIC_SCENES do
    RecordComic(comics, COMIC_SCENES[i])
  end
end
