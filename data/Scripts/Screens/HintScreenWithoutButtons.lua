-- HintScreenWithoutButtons.lua: the tutorial hint window without buttons:
-- the hint and the check box "MSG_DISABLE_TUTORIAL"; a left click anywhere
-- but on the check box closes it.
-- A hint window runs this file when it is made and whenever it comes back
-- to the top; its global is dialogScreen. Its callbacks and pieces are
-- those of HintParts.lua; its state is the table HintScreenWithoutButtons.
-- Written for Lua 5.2.

dofile("data/Scripts/Screens/HintParts.lua").Window("HintScreenWithoutButtons", false)
