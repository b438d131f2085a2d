-- The game's start-up script. It runs once, when the game manager is made,
-- after the global script functions are registered and before the first
-- screen exists. It only prepares: it names the sound effects the program
-- plays and registers the developer console's commands. The players are
-- the main menu's business: on a first start it asks for a name. It draws
-- and plays nothing; the start sequence's screens do. The showcase of data/Scripts/Showcase/ runs on the console's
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
