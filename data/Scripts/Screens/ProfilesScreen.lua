-- ProfilesScreen.lua: the players screen. The players screen runs this file
-- when it is made and whenever it comes back to the top; its global is
-- profilesScreen. It calls:
--   OnCreateContent()  once, when the screen is made: the window, its
--                      title, a shade over the menu, the frame behind the list of players (the
--                      screen makes the list itself, "PL", 330 x 280
--                      about (512, 426)) and the three buttons below it:
--                      "MSG_NEW_PLAYER", "MSG_DELETE_PLAYER" and "MSG_OK";
--   OnUpdate(dt)       every frame, also while another screen's file owns
--                      these names: it does nothing;
--   OnFreeContent()    when a screen is deleted; the content dies with its
--                      screen, so it does nothing.
-- The screen acts on the buttons by their names. Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

local CENTRE_X = 512
local BUTTON_Y = 618
local BUTTON_STEP = 180

-- A button of the dialogs' size: three fit below the list.
local function Button(screen, name, key, x)
  return Parts.Button(screen, "Dialog", name, key, x, BUTTON_Y, 5)
end

function OnCreateContent()
  Log("ProfilesScreen.lua: OnCreateContent")
  local screen = profilesScreen
  ProfilesScreen = {
    shade = Parts.Sprite(screen, "PauseShade", CENTRE_X, 384, 0.1),
    window = Parts.Sprite(screen, "MenuWindow", CENTRE_X, 404, 0.2),
    title = Parts.Text(screen, "GUICaptionFont", "PLAYERS", CENTRE_X, 182, 0.6),
    frame = Parts.Sprite(screen, "PlayersListFrame", CENTRE_X, 426, 0.5),
    new = Button(screen, "MSG_NEW_PLAYER", "PLAYERS_NEW", CENTRE_X - BUTTON_STEP),
    delete = Button(screen, "MSG_DELETE_PLAYER", "PLAYERS_DELETE", CENTRE_X),
    ok = Button(screen, "MSG_OK", "OK", CENTRE_X + BUTTON_STEP),
  }
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("ProfilesScreen.lua: OnFreeContent")
end
