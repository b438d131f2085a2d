-- HelpScreen.lua: two pages that explain how to play. The help screen runs
-- this file when it is made and whenever it comes back to the top; its
-- global is helpScreen. It calls:
--   OnCreateContent()               once: the window, the page's title,
--                                   picture and text, the button that turns
--                                   the page ("HelpPage") and "HelpClose";
--   HelpScreen_OnButtonPress(name)  for every button: "HelpPage" turns to
--                                   the other page, "HelpClose" closes the
--                                   screen;
--   OnUpdate(dt), OnFreeContent()   do nothing.
-- Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

local CENTRE_X = 512
local TEXT_FONT = "GUITextFont"
local TEXT_WIDTH = 520

local PAGES = {
  { title = "HELP_PAGE_1_TITLE", text = "HELP_PAGE_1", picture = "HelpFindPicture", turn = "HELP_NEXT" },
  { title = "HELP_PAGE_2_TITLE", text = "HELP_PAGE_2", picture = "HelpHintPicture", turn = "HELP_BACK" },
}

local function ShowPage(number)
  local state = HelpScreen
  local page = PAGES[number]
  state.page = number
  state.title:SetText(GetTextString(page.title))
  state.text:SetText(AddNewLineMarkersByWidth(TEXT_FONT, state.text:GetTracking(), GetTextString(page.text),
                                              TEXT_WIDTH))
  state.pictures[1]:SetVisible(number == 1)
  state.pictures[2]:SetVisible(number == 2)
  state.turn:GetCaption():SetText(GetTextString(page.turn))
end

function OnCreateContent()
  Log("HelpScreen.lua: OnCreateContent")
  local screen = helpScreen
  local state = Parts.ShadedWindow(screen, "MenuWindow", 384, "HELP", 162, {0.5, 1, 2})
  state.title = Parts.Text(screen, "GUIFont", "", CENTRE_X, 224, 2)
  state.pictures = {
    Parts.Sprite(screen, "HelpFindPicture", CENTRE_X, 344, 2),
    Parts.Sprite(screen, "HelpHintPicture", CENTRE_X, 344, 2),
  }
  state.text = Parts.Text(screen, TEXT_FONT, "", CENTRE_X, 450, 2)
  -- The page shown captions the button that turns it.
  state.turn = Parts.Button(screen, "Dialog", "HelpPage", nil, CENTRE_X - 110, 590, 5)
  state.close = Parts.Button(screen, "Dialog", "HelpClose", "HELP_CLOSE", CENTRE_X + 110, 590, 5)
  HelpScreen = state
  ShowPage(1)
end

function HelpScreen_OnButtonPress(name)
  Log("HelpScreen.lua: HelpScreen_OnButtonPress [" .. name .. "]")
  if name == "HelpPage" then
    ShowPage(3 - HelpScreen.page)
    Log("HelpScreen.lua: page " .. HelpScreen.page)
  elseif name == "HelpClose" then
    helpScreen:ScreenDestroy()
  end
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("HelpScreen.lua: OnFreeContent")
end
