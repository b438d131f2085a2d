-- MiniGame1.lua: the lock of the puzzle box in the study. Four brass dials
-- carry an arrow each; a click turns a dial a quarter to the right and
-- turns its neighbours with it. When every arrow points up at the gold
-- star above its dial the lid springs open; a moment later the board
-- closes. The level's "RunMiniGame" opens this file as a mini-game: it is
-- the mini-game screen's script (global miniGameScreen) and the scene of
-- its play field (global miniGamePlayField). The program calls, by global
-- name:
--   OnCreateContent()            once, as the screen's script: the puzzle's
--                                name, the line that says what to do, and
--                                the "Menu" and "Help" buttons;
--   OnSceneLoad(restore)         once, as the scene: the board and the dials;
--   OnSceneFree()                when the mini-game goes;
--   OnObjectMouseDown(object)    a left press on a dial: the move;
--   OnShowHelp()                 the "Help" button: an arrow over a dial
--                                that still has to turn, and a tip;
--   MiniGame1_BoxOpened()        on the mini-game screen's timer, a moment
--                                after the lid sprang open: the outcome;
--   the other mouse and hover callbacks, which only write their Log row;
--   OnUpdate(dt) (twice a frame: as a screen and as a scene),
--   DefaultOnObjectMouseEnter, OnMouseMove and OnFreeContent() do nothing.
-- The file names none of the level's callbacks: the level's stay in force
-- and hear the outcome ("MSG_MINIGAME_DONE") as "OnDialogButtonPress". Its
-- state is MiniGame1.state; the top level only defines constants and
-- functions. Written for Lua 5.2.

local Parts = dofile("data/Scripts/Screens/ScreenParts.lua")

MiniGame1 = MiniGame1 or {}
MiniGame1.FILE = "data/Scripts/Levels/MiniGame1.lua"
MiniGame1.PICTURES = "data/Textures/MiniGames/MiniGame1/"
-- Each dial's arrow at the start, in quarter turns to the right of up,
-- from the left. Turning the first dial once, the third twice and the
-- fourth once points every arrow up; no shorter way does.
MiniGame1.START = {3, 1, 1, 1}
MiniGame1.DIALS = 4
MiniGame1.TILE_Y = 360
MiniGame1.TILE_SPACING = 130
MiniGame1.CENTRE_X = 512
-- Depths on the play field: the board, the glow, the dials, the lid, the
-- arrow.
MiniGame1.BOARD_Z, MiniGame1.LIT_Z, MiniGame1.TILE_Z, MiniGame1.LID_Z, MiniGame1.HINT_Z = 0, 9, 10, 11, 12
-- The open lid's middle: its top edge at the screen's top, its rail on
-- the box front's upper edge.
MiniGame1.LID_Y = 100
MiniGame1.BUTTON_Y = 530
MiniGame1.BUTTON_Z = 50
MiniGame1.TITLE_Y, MiniGame1.GOAL_Y, MiniGame1.SOLVED_Y = 96, 140, 630
-- Seconds the open box stays on the board before the board closes.
MiniGame1.OPEN_SECONDS = 1.2

function MiniGame1.TileX(dial)
  return MiniGame1.CENTRE_X + (dial - 2.5) * MiniGame1.TILE_SPACING
end

-- A picture of the mini-game centred on (x, y) (or hung from its hot spot).
function MiniGame1.Object(name, file, x, y, z, hotX, hotY)
  local anim = CreateAnimationByPath(MiniGame1.PICTURES .. file)
  anim:SetHotSpot(hotX or anim:GetWidth() / 2, hotY or anim:GetHeight() / 2)
  return miniGamePlayField:CreateObject(name, anim, x, y, z, 0, 1, 1)
end

function MiniGame1.Button(name, key, x)
  return Parts.Button(miniGameScreen, "Dialog", name, key, x, MiniGame1.BUTTON_Y, MiniGame1.BUTTON_Z)
end

function MiniGame1.Text(font, key, y)
  return Parts.Text(miniGameScreen, font, key, MiniGame1.CENTRE_X, y, MiniGame1.BUTTON_Z)
end

-- The arrows as text, for the Log rows: "3 1 1 1".
function MiniGame1.ArrowsText()
  return table.concat(MiniGame1.state.arrows, " ")
end

function MiniGame1.Solved(arrows)
  for i = 1, MiniGame1.DIALS do
    if arrows[i] ~= 0 then return false end
  end
  return true
end

-- The turns each dial still needs (0 to 3 each) for every arrow to point
-- up: the one answer among the 256 ways to turn the four dials.
function MiniGame1.TurnsLeft()
  local arrows = MiniGame1.state.arrows
  for code = 0, 4 ^ MiniGame1.DIALS - 1 do
    local turns, rest = {}, code
    for i = 1, MiniGame1.DIALS do
      turns[i] = rest % 4
      rest = math.floor(rest / 4)
    end
    local up = true
    for i = 1, MiniGame1.DIALS do
      local sum = arrows[i] + turns[i] + (turns[i - 1] or 0) + (turns[i + 1] or 0)
      if sum % 4 ~= 0 then
        up = false
        break
      end
    end
    if up then return turns end
  end
  return nil
end

-- The dials follow the arrows; the glow marks the arrows at their stars;
-- the arrow of help stands over a dial that still has to turn, only while
-- the player asked for help.
function MiniGame1.Show()
  local state = MiniGame1.state
  for i = 1, MiniGame1.DIALS do
    miniGamePlayField:GetObject("Dial" .. i):SetAngle(state.arrows[i] * math.pi / 2)
    miniGamePlayField:GetObject("Lit" .. i):SetOpacity(state.arrows[i] == 0 and 1 or 0)
  end
  miniGamePlayField:GetObject("Lid"):SetOpacity(state.solved and 1 or 0)
  local hint = miniGamePlayField:GetObject("Hint")
  hint:SetOpacity(0)
  if state.helping and not state.solved then
    local turns = MiniGame1.TurnsLeft()
    for i = 1, MiniGame1.DIALS do
      if turns ~= nil and turns[i] > 0 then
        hint:SetXY(MiniGame1.TileX(i), MiniGame1.TILE_Y)
        hint:SetOpacity(1)
        break
      end
    end
  end
end

function MiniGame1.Turn(dial)
  local state = MiniGame1.state
  if state.solved then return end
  state.helping = false
  for i = dial - 1, dial + 1 do
    if i >= 1 and i <= MiniGame1.DIALS then state.arrows[i] = (state.arrows[i] + 1) % 4 end
  end
  Log("MiniGame1.lua: dial " .. dial .. " turns: " .. MiniGame1.ArrowsText())
  if MiniGame1.Solved(state.arrows) then
    state.solved = true
    Log("MiniGame1.lua: solved")
    -- The lid springs open on the board, the texts give way to the line
    -- that says so, and the board closes a moment later.
    state.screen = miniGameScreen
    local texts = MiniGame1.texts
    if texts ~= nil then
      texts.title:SetOpacity(0)
      texts.goal:SetOpacity(0)
      texts.solved:SetOpacity(1)
    end
    Timer("MiniGame1_BoxOpened", MiniGame1.OPEN_SECONDS, miniGameScreen:GetTimer())
  end
  MiniGame1.Show()
end

-- ---- Timer callback ----

function MiniGame1_BoxOpened()
  Log("MiniGame1.lua: MiniGame1_BoxOpened")
  local state = MiniGame1.state
  if state == nil or state.screen == nil then return end
  state.screen:FinishGame(true)
end

-- ---- Screen callbacks ----

function OnCreateContent()
  Log("MiniGame1.lua: OnCreateContent")
  MiniGame1.Button("MSG_MINIGAME_INGAME_MENU", "MG_MENU", MiniGame1.CENTRE_X - 140)
  MiniGame1.Button("MSG_MINIGAME_HELP", "MG_HELP", MiniGame1.CENTRE_X + 140)
  MiniGame1.texts = {
    title = MiniGame1.Text("GUIFont", "MG1_TITLE", MiniGame1.TITLE_Y),
    goal = MiniGame1.Text("GUITextFont", "MG1_GOAL", MiniGame1.GOAL_Y),
    solved = MiniGame1.Text("GUIFont", "MG1_SOLVED", MiniGame1.SOLVED_Y),
  }
  MiniGame1.texts.solved:SetOpacity(0)
end

function OnFreeContent()
end

function OnShowHelp()
  Log("MiniGame1.lua: OnShowHelp " .. MiniGame1.ArrowsText())
  MiniGame1.state.helping = true
  MiniGame1.Show()
  miniGameScreen:ShowTip(GetTextString("MG1_TIP_HELP"))
end

-- ---- Scene callbacks ----

function OnSceneLoad(restore)
  Log("MiniGame1.lua: OnSceneLoad " .. tostring(restore))
  local arrows = {}
  for i = 1, MiniGame1.DIALS do arrows[i] = MiniGame1.START[i] end
  MiniGame1.state = {arrows = arrows, helping = false, solved = false}
  MiniGame1.Object("Board", "board.png", 512, 384, MiniGame1.BOARD_Z)
  miniGamePlayField:IgnoreOnTestPoint("Board")
  for i = 1, MiniGame1.DIALS do
    local x = MiniGame1.TileX(i)
    MiniGame1.Object("Dial" .. i, "dial.png", x, MiniGame1.TILE_Y, MiniGame1.TILE_Z)
    MiniGame1.Object("Lit" .. i, "tile_lit.png", x, MiniGame1.TILE_Y, MiniGame1.LIT_Z)
    miniGamePlayField:IgnoreOnTestPoint("Lit" .. i)
  end
  -- The open lid stands above the box's front, hidden until the end.
  MiniGame1.Object("Lid", "lid_open.png", MiniGame1.CENTRE_X, MiniGame1.LID_Y, MiniGame1.LID_Z)
  miniGamePlayField:IgnoreOnTestPoint("Lid")
  -- The arrow's ring centres on the dial; the arrow stands above it.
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
  local dial = tonumber(string.match(name, "^Dial(%d)$"))
  if dial ~= nil then MiniGame1.Turn(dial) end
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
