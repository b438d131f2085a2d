-- ScreenParts.lua: the pieces every screen script builds its window from:
-- the dialogs, the menus, the in-game menu, the players, help, options,
-- credits, ending, pause and intro screens, the comic screen, the hint
-- windows (through HintParts.lua) and the mini-games. A script runs this
-- file at its top, with the same path relative to the program folder, and
-- keeps the table it returns in a local: the file sets no global, so a
-- screen script still adds only its callbacks (ScreenParts.Dialog and
-- ScreenParts.QuestionDialog define a dialog script's callbacks for it). Every piece is attached to the
-- screen it is given and placed on it. Written for Lua 5.2.

local ScreenParts = {}

-- A texture of main.res shown whole, centred on (x, y).
function ScreenParts.Sprite(screen, name, x, y, z)
  local sprite = CreateSprite()
  sprite:SetSprite(name)
  sprite:AttachTo(screen)
  sprite:SetXY(x, y)
  sprite:SetZ(z)
  return sprite
end

-- The text of `key` (the empty key: no text yet, a callback of the screen
-- fills it) centred on (x, y).
function ScreenParts.Text(screen, font, key, x, y, z)
  local text = CreateTextEntity(font, key)
  text:AttachTo(screen)
  text:SetXY(x, y)
  text:SetZ(z)
  return text
end

-- A captioned button named `name` (the name its screen acts on and a
-- dialog answers with), centred on (x, y) at depth z. Its look is one of
-- the button looks of main.res, "Dialog" or "Menu" (their "Up", "Over" and
-- "Down" pictures); its caption is the text of `key` in the buttons' font,
-- or nothing yet when the key is nil (the screen captions it later). The
-- screen hears its presses.
function ScreenParts.Button(screen, look, name, key, x, y, z)
  local button = CreateButton(look .. "ButtonUp", look .. "ButtonOver", look .. "ButtonDown", name, screen)
  button:AttachTo(screen)
  button:SetXY(x, y)
  button:SetZ(z)
  local caption = button:GetCaption()
  caption:SetFont("GUIFont")
  if key ~= nil then caption:SetText(GetTextString(key)) end
  return button
end

-- A window over a shade that dims what lies behind it: the picture
-- `picture` centred across the screen at y and its caption, the text of
-- `caption` in the caption font, at captionY; depths holds the shade's, the
-- window's and the caption's depth. Answers the table of the pieces:
-- shade, window and caption.
function ScreenParts.ShadedWindow(screen, picture, y, caption, captionY, depths)
  return {
    shade = ScreenParts.Sprite(screen, "PauseShade", 512, 384, depths[1]),
    window = ScreenParts.Sprite(screen, picture, 512, y, depths[2]),
    caption = ScreenParts.Text(screen, "GUICaptionFont", caption, 512, captionY, depths[3]),
  }
end

-- An invisible button named `name` over the whole screen at depth z, so
-- that a click anywhere reaches the screen as its press. With `tell`
-- false the screen hears nothing of it (no press, no hover): it only
-- keeps the clicks from what lies below.
function ScreenParts.ClickAnywhere(screen, name, z, tell)
  local listener = screen
  if tell == false then listener = nil end
  local button = CreateButton("IntroSkip", "IntroSkip", "IntroSkip", name, listener)
  button:SetRect(0, 0, 1024, 768)
  button:AttachTo(screen)
  button:SetZ(z)
  return button
end

-- Shows `text` on the text entity `line` in `font`, broken into lines no
-- wider than `width`.
function ScreenParts.SetWrappedText(line, font, width, text)
  line:SetText(AddNewLineMarkersByWidth(font, line:GetTracking(), text, width))
end

-- A screen that is one picture, which a click anywhere goes on from, with
-- texts on it: the picture `picture` over the whole screen (depth 0), the
-- invisible button `click` at depth clickZ, and each text {font, key, y,
-- z} centred across it. Answers the table of the pieces: background,
-- click, and texts in the order given.
function ScreenParts.PictureScreen(screen, picture, click, clickZ, texts)
  local pieces = {
    click = ScreenParts.ClickAnywhere(screen, click, clickZ),
    background = ScreenParts.Sprite(screen, picture, 512, 384, 0),
    texts = {},
  }
  for i, text in ipairs(texts) do
    pieces.texts[i] = ScreenParts.Text(screen, text[1], text[2], 512, text[3], text[4])
  end
  return pieces
end

-- Captioned buttons of one look at depth z, each {name, text key, x, y}.
-- Answers them in a table by their names.
function ScreenParts.Buttons(screen, look, z, buttons)
  local made = {}
  for _, button in ipairs(buttons) do
    made[button[1]] = ScreenParts.Button(screen, look, button[1], button[2], button[3], button[4], z)
  end
  return made
end

-- Defines the callbacks of the dialog script `name` (its file name without
-- ".lua"), whose global is dialogScreen. build(screen) makes the window's
-- pieces and answers them in a table that holds at least caption and text:
-- the dialog shows its caption on the one and its text, broken into lines
-- no wider than `width` in `font`, on the other. The dialog calls, in this
-- order:
--   OnCreateContent()        once, when the dialog is made: the pieces,
--                            kept in the global table of the script's name;
--   OnSetCaptionText(text)   once, after the content: the caption;
--   OnSetQuestionText(text)  once, after the caption: the text;
--   OnUpdate(dt)             every frame, also while another dialog's file
--                            owns these names: it does nothing;
--   OnFreeContent()          when a dialog is deleted; the content dies with
--                            its screen, so it does nothing.
-- Each callback but OnUpdate writes its Log row under the script's file
-- name.
function ScreenParts.Dialog(name, build, font, width)
  local function Row(text) Log(name .. ".lua: " .. text) end

  function OnCreateContent()
    Row("OnCreateContent")
    _G[name] = build(dialogScreen)
  end

  function OnSetCaptionText(text)
    Row("OnSetCaptionText [" .. text .. "]")
    _G[name].caption:SetText(text)
  end

  function OnSetQuestionText(text)
    Row("OnSetQuestionText [" .. text .. "]")
    ScreenParts.SetWrappedText(_G[name].text, font, width, text)
  end

  function OnUpdate(dt)
  end

  function OnFreeContent()
    Row("OnFreeContent")
  end
end

-- The dialog script `name` whose window, the picture "DialogWindow" laid
-- out around the screen centre (512, 384), shows a caption, the program's
-- text and one row of buttons, each {name, text key, x from the centre}:
-- its callbacks are those of ScreenParts.Dialog, its pieces window,
-- caption, text and each button by its name.
function ScreenParts.QuestionDialog(name, buttons)
  local CENTRE_X, CENTRE_Y = 512, 384
  local TEXT_FONT = "GUITextFont"
  ScreenParts.Dialog(name, function(screen)
    local pieces = {
      window = ScreenParts.Sprite(screen, "DialogWindow", CENTRE_X, CENTRE_Y, 1),
      caption = ScreenParts.Text(screen, "GUICaptionFont", "", CENTRE_X, CENTRE_Y - 117, 2),
      text = ScreenParts.Text(screen, TEXT_FONT, "", CENTRE_X, CENTRE_Y - 56, 2),
    }
    for _, button in ipairs(buttons) do
      pieces[button[1]] = ScreenParts.Button(screen, "Dialog", button[1], button[2], CENTRE_X + button[3],
                                             CENTRE_Y + 100, 3)
    end
    return pieces
  end, TEXT_FONT, 480)
end

return ScreenParts
