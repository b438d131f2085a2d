-- HintScreen.lua: the tutorial hint window with a button: the hint, the
-- check box "MSG_DISABLE_TUTORIAL" and the button "YES" captioned "OK",
-- which closes it.
-- A hint window runs this file when it is made and whenever it comes back
-- to the top; its global is dialogScreen. Its callbacks and pieces are
-- those of HintParts.lua; its state is the table HintScreen.
-- Written for Lua 5.2.

dofile("data/Scripts/Screens/HintParts.lua").Window("HintScreen", true)
