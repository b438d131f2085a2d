-- DialogScreen.lua: the yes/no question of every dialog that asks one (the
-- quit question, confirmations): the caption, the question and the buttons
-- "YES" and "NO", which alone close the dialog. A dialog screen runs this
-- file when it is made and whenever it comes back to the top; its global
-- is dialogScreen. Its callbacks and pieces are those of
-- ScreenParts.QuestionDialog; its state is the table DialogScreen.
-- Written for Lua 5.2.

dofile("data/Scripts/Screens/ScreenParts.lua").QuestionDialog("DialogScreen", {
  {"YES", "YES", -110},
  {"NO", "NO", 110},
})
