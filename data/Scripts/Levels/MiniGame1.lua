-- MiniGame1.lua: the lock of the puzzle box in the study. Four stone tiles
-- carry one to four dots; pressed in counting order (one dot, two, three,
-- four) they all glow and the box opens. A tile out of order puts the
-- glowing ones out again and gives a tip. The level's "RunMiniGame" opens
-- this file as a mini-game: it is the mini-game screen's script (global
-- miniGameScreen) and the scene of its play field (global
-- miniGamePlayField). The program calls, by global name:
--   OnCreateContent()            once, as the screen's script: the "Menu"
--                                and "Help" buttons;
--   OnSceneLoad(restore)         once, as the scene: the board and the tiles;
--   OnSceneFree()                when the mini-game goes;
--   OnObjectMouseDown(object)    a left press on a tile: the move;
--   OnShowHelp()                 the "Help" button: an arrow over the tile
--                                that comes next, and a tip;
--   the other mouse and hover callbacks, which only write their Log row;
--   OnUpdate(dt) (twice a frame: as a screen and as a scene),
--   DefaultOnObjectMouseEnter, OnMouseMove and OnFreeContent() do nothing.
-- The file names none of the level's callbacks: the level's stay in force
-- and hear the outcome ("MSG_MINIGAME_DONE") as "OnDialogButtonPress". Its
-- state is MiniGame1.state; the top level only defines constants and
-- functions. Written for Lua 5.2.

MiniGame1 = MiniGame1 or {}
MiniGame1.FILE = "data/Scripts/Levels/MiniGame1.lua"
MiniGame1.PICTURES = "data/Textures/MiniGames/MiniGame1/"
-- The dots on the tiles from left to right.
MiniGame1.ORDER = {3, 1, 4, 2}
MiniGame1.TILE_Y = 360
MiniGame1.TILE_SPACING = 130
MiniGame1.CENTRE_X = 512
-- Depths on the play field: the board, the tiles, their glow, the arrow.
MiniGame1.BOARD_Z, MiniGame1.TILE_Z, MiniGame1.LIT_Z, MiniGame1.HINT_Z = 0, 10, 11, 12
MiniGame1.BUTTON_Y = 530
MiniGame1.BUTTON_Z = 50

function MiniGame1.TileX(dots)
  for i, d in ipairs(MiniGame1.ORDER) do
    if d == dots then return MiniGame1.CENTRE_X + (i - 2.5) * MiniGame1.TILE_SPACING end
  end
  return MiniGame1.CENTRE_X
end

-- A picture of the mini-game centred on (x, y) (or hung from its hot spot).
function MiniGame1.Object(name, file, x, y, z, hotX, hotY)
  local anim = CreateAnimationByPath(MiniGame1.PICTURES .. file)
  anim:SetHotSpot(hotX or anim:GetWidth() / 2, hotY or anim:GetHeight() / 2)
  return miniGamePlayField:CreateObject(name, anim, x, y, z, 0, 1, 1)
end

function MiniGame1.Button(name, key, x)
  local screen = miniGameScreen
  local button = CreateButton("DialogButtonUp", "DialogButtonOver", "DialogButtonDown", name, screen)
  button:AttachTo(screen)
  button:SetXY(x, MiniGame1.BUTTON_Y)
  button:SetZ(MiniGame1.BUTTON_Z)
  button:GetCaption():SetFont("GUIFont")
  button:GetCaption():SetText(GetTextString(key))
  return button
end

-- The glow follows the moves made so far; the arrow stands over the next
-- tile only while the player asked for help.
function MiniGame1.Show()
  local state = MiniGame1.state
  for dots = 1, 4 do
    miniGamePlayField:GetObject("Lit" .. dots):SetOpacity(dots <= state.pressed and 1 or 0)
  end
  local hint = miniGamePlayField:GetObject("Hint")
  if state.helping and state.pressed < 4 then
    hint:SetXY(MiniGame1.TileX(state.pressed + 1), MiniGame1.TILE_Y)
    hint:SetOpacity(1)
  else
    hint:SetOpacity(0)
  end
end

function MiniGame1.Press(dots)
  local state = MiniGame1.state
  if state.pressed >= 4 then return end
  state.helping = false
  if dots == state.pressed + 1 then
    state.pressed = dots
    Log("MiniGame1.lua: tile " .. dots .. " glows")
    MiniGame1.Show()
    if state.pressed == 4 then
      Log("MiniGame1.lua: solved")
      miniGameScreen:FinishGame(true)
    end
  elseif dots > state.pressed then
    Log("MiniGame1.lua: tile " .. dots .. " is out of order")
    state.pressed = 0
    MiniGame1.Show()
    miniGameScreen:ShowTip(GetTextString("MG1_TIP_WRONG_1"), GetTextString("MG1_TIP_WRONG_2"))
  end
end

-- ---- Screen callbacks ----

function OnCreateContent()
  Log("MiniGame1.lua: OnCreateContent")
  MiniGame1.Button("MSG_MINIGAME_INGAME_MENU", "MG_MENU", MiniGame1.CENTRE_X - 140)
  MiniGame1.Button("MSG_MINIGAME_HELP", "MG_HELP", MiniGame1.CENTRE_X + 140)
end

function OnFreeContent()
end

function OnShowHelp()
  Log("MiniGame1.lua: OnShowHelp " .. (MiniGame1.state.pressed + 1))
  MiniGame1.state.helping = true
  MiniGame1.Show()
  miniGameScreen:ShowTip(GetTextString("MG1_TIP_HELP"))
end

-- ---- Scene callbacks ----

function OnSceneLoad(restore)
  Log("MiniGame1.lua: OnSceneLoad " .. tostring(restore))
  MiniGame1.state = {pressed = 0, helping = false}
  MiniGame1.Object("Board", "board.png", 512, 384, MiniGame1.BOARD_Z)
  miniGamePlayField:IgnoreOnTestPoint("Board")
  for dots = 1, 4 do
    local x = MiniGame1.TileX(dots)
    MiniGame1.Object("Tile" .. dots, "tile_" .. dots .. ".png", x, MiniGame1.TILE_Y, MiniGame1.TILE_Z)
    MiniGame1.Object("Lit" .. dots, "tile_lit.png", x, MiniGame1.TILE_Y, MiniGame1.LIT_Z)
    miniGamePlayField:IgnoreOnTestPoint("Lit" .. dots)
  end
  -- The arrow's ring centres on the tile; the arrow stands above it.
  MiniGame1.Object("Hint", "hint.png", 0, MiniGame1.TILE_Y, MiniGame1.HINT_Z, 70, 130)
  miniGamePlayField:IgnoreOnTestPoint("Hint")
  MiniGame1.Show()
end

function OnSceneFree()
  Log("MiniGame1.lua: OnSceneFree")
end

function OnObjectMouseDown(object)
  local name = object:GetName()
  Log("MiniGame1.lua: OnObjectMouseDown " .. name)
  local dots = tonumber(string.match(name, "^Tile(%d)$"))
  if dots ~= nil then MiniGame1.Press(dots) end
end

function OnObjectMouseUp(object)
  Log("MiniGame1.lua: OnObjectMouseUp " .. object:GetName())
end

function OnObjectRightMouseDown(object)
  Log("MiniGame1.lua: OnObjectRightMouseDown " .. object:GetName())
end

function OnObjectRightMouseUp(object)
  Log("MiniGame1.lua: OnObjectRightMouseUp " .. object:GetName())
end

function OnMouseMove(oldX, oldY, x, y)
end

function OnObjectMouseEnter(object)
  Log("MiniGame1.lua: OnObjectMouseEnter " .. object:GetName())
end

function OnObjectMouseLeave(object)
  Log("MiniGame1.lua: OnObjectMouseLeave " .. object:GetName())
end

function DefaultOnObjectMouseEnter(object)
end

function OnUpdate(dt)
end
