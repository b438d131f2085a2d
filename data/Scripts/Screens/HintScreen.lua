-- HintScreen.lua: the tutorial hint window with a button: the hint, the
-- check box "MSG_DISABLE_TUTORIAL" and the button "YES" captioned "OK",
-- which closes it.
-- A hint window runs this file when it is made and whenever it comes back
-- to the top; its global is dialogScreen. The window then calls, in this
-- order:
--   OnCreateContent()        once, when the window is made: its pieces
--                            (those of HintParts.lua);
--   OnSetCaptionText(text)   once, after the content: the title;
--   OnSetQuestionText(text)  once, after the caption: the hint;
--   HintDialogChangeCheckboxState(hintsOff)  each time the check box is
--                            clicked: the tick shows while hints are off;
--   OnUpdate(dt)             every frame, also while another screen's file
--                            owns these names: it does nothing;
--   OnFreeContent()          when a window is deleted; the content dies
--                            with its screen, so it does nothing.
-- Written for Lua 5.2.

local HintParts = dofile("data/Scripts/Screens/HintParts.lua")

function OnCreateContent()
  Log("HintScreen.lua: OnCreateContent")
  HintScreen = HintParts.Build(dialogScreen, true)
end

function OnSetCaptionText(text)
  Log("HintScreen.lua: OnSetCaptionText [" .. text .. "]")
  HintParts.SetCaption(HintScreen, text)
end

function OnSetQuestionText(text)
  Log("HintScreen.lua: OnSetQuestionText [" .. text .. "]")
  HintParts.SetText(HintScreen, text)
end

function HintDialogChangeCheckboxState(hintsOff)
  Log("HintScreen.lua: HintDialogChangeCheckboxState " .. tostring(hintsOff))
  HintParts.SetChecked(HintScreen, hintsOff)
end

function OnUpdate(dt)
end

function OnFreeContent()
  Log("HintScreen.lua: OnFreeContent")
end
