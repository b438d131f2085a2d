-- OKScreen.lua: the message of every dialog that only tells something (a
-- warning, a notice): the caption, the message and one button "YES"
-- captioned with the text of "OK", whose name is what closes the dialog.
-- A dialog screen runs this file when it is made and whenever it comes
-- back to the top; its global is dialogScreen. Its callbacks and pieces are
-- those of ScreenParts.QuestionDialog; its state is the table OKScreen.
-- Written for Lua 5.2.

dofile("data/Scripts/Screens/ScreenParts.lua").QuestionDialog("OKScreen", {{"YES", "OK", 0}})
