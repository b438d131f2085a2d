-- MainMenu.lua: the main menu. The menu screen runs this file when it is
-- made and whenever it comes back to the top (after the options, players,
-- help or credits screen closed); its global is mainMenuScreen. It calls:
--   OnCreateContent()             once, when the menu is made: the
--                                 background (the lighthouse lit once the
--                                 player has finished the story), the
--                                 current player's name and the six buttons;
--                                 made by the last level that has just
--                                 ended the story, also the ending over
--                                 them;
--   MainMenu_OnEndingSeen()       by the menu's timer, a second after the
--                                 ending came up: from now on a click on
--                                 it counts (and, should the ending have
--                                 gone before, the menu's buttons do);
--   MainMenu_OnEndingClick()      when a click on the ending has opened
--                                 the credits: the ending goes, with the
--                                 button that waited over it, so that the
--                                 menu answers once the credits close;
--   OnUpdateCurrentProfileName()  when the players screen closed with a
--                                 chosen player: the name and the
--                                 background are shown again;
--   OnHighlightButton(name)       when the mouse enters a menu button;
--   StartLevel(name, continue)    when "Play" starts the game: the last
--                                 level's name (empty for a new game) and
--                                 whether to continue it; it loads that
--                                 level, or the first one for a new game;
--   OnMenuDestroy()               when the menu goes;
--   OnUpdate(dt)                  every frame, also while another screen's
--                                 file owns these names: it does nothing;
--   OnFreeContent()               when a screen is deleted; the content dies
--                                 with its screen, so it does nothing.
-- The levels', the game panel's and the comics' pictures, read and decoded
-- ahead on a worker thread while the menu stands, so that "Play" and the
-- way from one level to the next do not decode them all in one frame.
local LEVEL_PICTURES = {
  "data/Textures/Levels/Objects/",
  "data/Textures/Levels/Level1/",
  "data/Textures/Levels/Level2/",
  "data/Textures/Comics/",
  "data/Textures/GUI/Panel/",
  "data/Texture/GUI/Panel/GamePanelMask.png",
}
-- The ending's picture and the menu's picture once the story is finished:
-- the menu that shows the ending takes them decoded ahead, instead of
-- decoding both in its first frame.
local ENDING_PICTURES = {
  "data/Textures/Menu/ending_background.png",
  "data/Textures/Menu/menu_background_done.png",
}
-- The credits that follow the ending take these decoded ahead, rather than
-- decoding them in their first frame.
local CREDITS_PICTURES = {
  "data/Textures/Menu/credits_background.png",
  "data/Textures/Screens/credits_logos.png",
}

-- The buttons' names are the ones the menu acts on: "Play", "Options",
-- "SelectPlayer", "Help", "Credits" and "Exit". Written for Lua 5.2.

-- The scene a new game starts with.
local FIRST_LEVEL = "data/Scripts/Levels/Level1.lua"

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

-- How long the ending ignores clicks (seconds): the ending screen it
-- replaced ignored them for its first second.
local ENDING_SEEN_TIME = 1.0

local BUTTON_X = 512
local FIRST_BUTTON_Y = 290
local BUTTON_STEP = 70

local BUTTONS = {
  { name = "Play",         key = "MENU_PLAY" },
  { name = "Options",      key = "MENU_OPTIONS" },
  { name = "SelectPlayer", key = "MENU_PLAYERS" },
  { name = "Help",         key = "MENU_HELP" },
  { name = "Credits",      key = "MENU_CREDITS" },
  { name = "Exit",         key = "MENU_EXIT" },
}

-- The current player's name, or the empty text.
local function CurrentPlayerName()
  local profile = GetGameManager():GetProfileManager():GetCurrentProfile()
  if profile == nil then
    return ""
  end
  return profile:GetName()
end

local function ShowPlayerName()
  local name = CurrentPlayerName()
  if name == "" then
    MainMenu.player:SetText("")
  else
    MainMenu.player:SetText(GetTextString("MENU_PLAYER_NAME") .. " " .. name)
  end
end

-- Whether the current player has played the story to its end (the last
-- level has recorded it, StoryEnd.lua): the menu's picture then shows the
-- lighthouse lit.
local function StoryFinished()
  local profile = GetGameManager():GetProfileManager():GetCurrentProfile()
  return profile ~= nil and profile:IsStoryFinished()
end

-- The story's ending over the menu: the lighthouse shining over the vale,
-- "The End" and a line about what the lamp means to the coast, with an
-- invisible button over the whole screen. Its name is the menu's
-- "Credits": a click opens the credits, and then the ending goes. For its
-- first ENDING_SEEN_TIME seconds (the menu fades in meanwhile) a second
-- invisible button above it, which tells no one, takes the clicks: a click
-- meant for the closing comic does not skip the ending. That button is
-- kept apart from the ending (MainMenu.endingWait): it goes when its time
-- is up or with the ending, whichever comes first, and never stays to
-- swallow the menu's clicks.
local function ShowEnding(screen)
  Log("MainMenu.lua: ShowEnding")
  local ending = {
    background = Parts.Sprite(screen, "EndingBackground", 512, 384, 10),
    texts = {
      Parts.Text(screen, "TitleFont", "ENDING_TITLE", 512, 560, 11),
      Parts.Text(screen, "GUIFont", "ENDING_LINE", 512, 650, 11),
      Parts.Text(screen, "GUITextFont", "ENDING_GO_ON", 512, 724, 11),
    },
    click = Parts.ClickAnywhere(screen, "Credits", 12),
    wait = Parts.ClickAnywhere(screen, "EndingWait", 13, false),
  }
  -- The title in the lamp's warm light.
  ending.texts[1]:SetColor("0xFFFFE8B0")
  ending.click:SetOnMouseDown("MainMenu_OnEndingClick")
  MainMenu.ending = ending
  MainMenu.endingWait = ending.wait
  -- The menu's own timer: it runs on the game's clock and goes with the
  -- menu.
  Timer("MainMenu_OnEndingSeen", ENDING_SEEN_TIME, screen:GetTimer())
  for i = 1, #CREDITS_PICTURES do
    PrefetchPictures(CREDITS_PICTURES[i])
  end
end

local function ShowBackground()
  MainMenu.background:SetSprite(StoryFinished() and "MenuBackgroundDone" or "MenuBackground")
end

function OnCreateContent()
  Log("MainMenu.lua: OnCreateContent")
  local screen = mainMenuScreen
  MainMenu = { buttons = {} }
  MainMenu.background = Parts.Sprite(screen, StoryFinished() and "MenuBackgroundDone" or "MenuBackground", 512, 384, 0)
  MainMenu.player = Parts.Text(screen, "GUIFont", "", 512, 205, 2)
  for i = 1, #BUTTONS do
    local y = FIRST_BUTTON_Y + (i - 1) * BUTTON_STEP
    MainMenu.buttons[BUTTONS[i].name] = Parts.Button(screen, "Menu", BUTTONS[i].name, BUTTONS[i].key, BUTTON_X, y, 3)
  end
  ShowPlayerName()
  for i = 1, #LEVEL_PICTURES do
    PrefetchPictures(LEVEL_PICTURES[i])
  end
  if not StoryFinished() then
    for i = 1, #ENDING_PICTURES do
      PrefetchPictures(ENDING_PICTURES[i])
    end
  end
  -- The story's last level sets StoryEnd.endingDue only while it goes
  -- back to the menu at the story's end.
  if StoryEnd ~= nil and StoryEnd.endingDue == true and StoryFinished() then
    ShowEnding(screen)
  end
end

-- The button that made the ending wait goes, whether or not the ending
-- still stands.
local function EndWaiting()
  local wait = MainMenu ~= nil and MainMenu.endingWait or nil
  if wait == nil then return end
  MainMenu.endingWait = nil
  wait:SetVisible(false)
end

function MainMenu_OnEndingSeen()
  Log("MainMenu.lua: MainMenu_OnEndingSeen")
  EndWaiting()
end

function MainMenu_OnEndingClick()
  Log("MainMenu.lua: MainMenu_OnEndingClick")
  local ending = MainMenu.ending
  if ending == nil then return end
  MainMenu.ending = nil
  ending.background:SetVisible(false)
  for i = 1, #ending.texts do
    ending.texts[i]:SetVisible(false)
  end
  ending.click:SetVisible(false)
  EndWaiting()
end

function OnUpdateCurrentProfileName()
  Log("MainMenu.lua: OnUpdateCurrentProfileName [" .. CurrentPlayerName() .. "]")
  ShowPlayerName()
  ShowBackground()
end

-- While the ending stands over the menu no button shows: the ending's own
-- invisible one makes no sound when the mouse enters it.
function OnHighlightButton(name)
  Log("MainMenu.lua: OnHighlightButton [" .. name .. "]")
  if MainMenu ~= nil and MainMenu.ending ~= nil then return end
  PlaySound("MouseOver")
end

function StartLevel(name, continue)
  Log("MainMenu.lua: StartLevel [" .. name .. "] " .. tostring(continue))
  if name == "" then
    name = FIRST_LEVEL
  end
  load_level(name, continue)
end

function OnMenuDestroy()
  Log("MainMenu.lua: OnMenuDestroy")
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("MainMenu.lua: OnFreeContent")
end
