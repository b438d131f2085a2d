-- OptionsScreen.lua: the options: two sliders (sound and music volume)
-- dragged with the mouse, two check boxes (full screen, the game's own
-- cursor) and "OK". The options screen runs this file when it is made and
-- whenever it comes back to the top; its global is optionsScreen. It calls:
--   OnCreateContent()                 once: the window and the controls;
--   OptionScreen_SetOptionsSettings(sound, music, fullScreen, cursor)
--                                     after the content, and in every frame
--                                     in which the mouse stands still: the
--                                     game's settings, which the controls
--                                     then show;
--   OptionScreen_OnButtonPress(name)  a control or "OK" was pressed;
--   OptionScreen_OnButtonDepress(name) a pressed control was let go;
--   OptionScreen_OnMouseMove(dx, dy)  in every frame in which the mouse
--                                     moved: a held knob follows it;
--   OptionScreen_Get...()             after a press and while a knob is
--                                     dragged: the settings the controls
--                                     show, which the game then takes;
--   OnUpdate(dt), OnFreeContent()     do nothing.
-- The per-frame calls (the settings, the mouse moves and the getters)
-- write no row; the presses do. There is no "EXIT" button: the menus that
-- open the options do nothing with its answer. Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

local CENTRE_X = 512
-- The knobs travel between these x (the ends of the track's scale).
local KNOB_LEFT, KNOB_RIGHT = CENTRE_X - 150, CENTRE_X + 150
local SOUND_Y, MUSIC_Y = 266, 356
local FULL_SCREEN_Y, CURSOR_Y = 438, 498
local LABEL_X, BOX_X = 356, 640

local function Clamp(value, low, high)
  if value < low then return low end
  if value > high then return high end
  return value
end

local function KnobX(volume)
  return KNOB_LEFT + Clamp(volume, 0, 1) * (KNOB_RIGHT - KNOB_LEFT)
end

local function Volume(x)
  return (Clamp(x, KNOB_LEFT, KNOB_RIGHT) - KNOB_LEFT) / (KNOB_RIGHT - KNOB_LEFT)
end

local function Slider(screen, name, key, y)
  Parts.Text(screen, "GUIFont", key, CENTRE_X, y - 38, 3)
  Parts.Sprite(screen, "SliderTrack", CENTRE_X, y, 3)
  return screen:AddButton(KNOB_LEFT, y, 4, "SliderKnobUp", "SliderKnobOver", "SliderKnobDown", name)
end

local function CheckBox(screen, name, key, y)
  local label = Parts.Text(screen, "GUIFont", key, LABEL_X, y, 3)
  label:SetTextAlignment(0)  -- left: the labels line up with the tracks' left end
  screen:AddButton(BOX_X, y, 4, "CheckBoxUp", "CheckBoxOver", "CheckBoxDown", name)
  return Parts.Sprite(screen, "CheckBoxTick", BOX_X, y, 6)
end

-- The controls show the settings; a knob being dragged stays where the
-- mouse put it.
local function ShowSettings()
  local state = OptionsScreen
  if state.dragging ~= "SoundKnob" then state.soundKnob:SetX(KnobX(state.sound)) end
  if state.dragging ~= "MusicKnob" then state.musicKnob:SetX(KnobX(state.music)) end
  state.fullScreenTick:SetVisible(state.fullScreen)
  state.cursorTick:SetVisible(state.customCursor)
end

function OnCreateContent()
  Log("OptionsScreen.lua: OnCreateContent")
  local screen = optionsScreen
  Parts.ShadedWindow(screen, "MenuWindow", 384, "OPTIONS", 162, {0.5, 1, 2})
  OptionsScreen = {
    sound = 0, music = 0, fullScreen = false, customCursor = false,
    dragging = nil, dragX = 0,
  }
  OptionsScreen.soundKnob = Slider(screen, "SoundKnob", "OPTIONS_SOUND", SOUND_Y)
  OptionsScreen.musicKnob = Slider(screen, "MusicKnob", "OPTIONS_MUSIC", MUSIC_Y)
  OptionsScreen.fullScreenTick = CheckBox(screen, "FullScreenBox", "OPTIONS_FULL_SCREEN", FULL_SCREEN_Y)
  OptionsScreen.cursorTick = CheckBox(screen, "CustomCursorBox", "OPTIONS_CUSTOM_CURSOR", CURSOR_Y)
  Parts.Button(screen, "Menu", "OK", "OK", CENTRE_X, 584, 5)
  ShowSettings()
end

function OptionScreen_SetOptionsSettings(sound, music, fullScreen, customCursor)
  local state = OptionsScreen
  state.sound, state.music = sound, music
  state.fullScreen, state.customCursor = fullScreen, customCursor
  ShowSettings()
end

function OptionScreen_OnButtonPress(name)
  Log("OptionsScreen.lua: OptionScreen_OnButtonPress [" .. name .. "]")
  local state = OptionsScreen
  if name == "SoundKnob" or name == "MusicKnob" then
    state.dragging = name
    state.dragX = (name == "SoundKnob" and state.soundKnob or state.musicKnob):GetX()
  elseif name == "FullScreenBox" then
    state.fullScreen = not state.fullScreen
  elseif name == "CustomCursorBox" then
    state.customCursor = not state.customCursor
  end
  ShowSettings()
end

function OptionScreen_OnButtonDepress(name)
  Log("OptionsScreen.lua: OptionScreen_OnButtonDepress [" .. name .. "]")
  if OptionsScreen.dragging == name then
    OptionsScreen.dragging = nil
  end
end

function OptionScreen_OnMouseMove(dx, dy)
  local state = OptionsScreen
  if state.dragging == nil then
    return
  end
  state.dragX = state.dragX + dx
  local x = Clamp(state.dragX, KNOB_LEFT, KNOB_RIGHT)
  if state.dragging == "SoundKnob" then
    state.soundKnob:SetX(x)
    state.sound = Volume(x)
  else
    state.musicKnob:SetX(x)
    state.music = Volume(x)
  end
end

function OptionScreen_GetMusicVolume()
  return OptionsScreen.music
end

function OptionScreen_GetSoundVolume()
  return OptionsScreen.sound
end

function OptionScreen_GetFullScreenVideoMode()
  return OptionsScreen.fullScreen
end

function OptionScreen_GetCustomCursorMode()
  return OptionsScreen.customCursor
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("OptionsScreen.lua: OnFreeContent")
end
