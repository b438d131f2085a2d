-- HintScreenWithoutButtons2.lua: the tutorial hint window on a game
-- object: the hint and the check box "MSG_DISABLE_TUTORIAL", no buttons;
-- only a click on the object the arrow points at closes it (the click also
-- reaches the scene).
-- A hint window runs this file when it is made and whenever it comes back
-- to the top; its global is dialogScreen. Its callbacks and pieces are
-- those of HintParts.lua; its state is the table HintScreenWithoutButtons2.
-- Written for Lua 5.2.

dofile("data/Scripts/Screens/HintParts.lua").Window("HintScreenWithoutButtons2", false)
