// Until the level screen exists, the menu's "StartLevel" cannot start a
// level. It calls ShowMissingLevelNotice instead: the notice says that the
// level is not there yet, and closing it opens a new main menu, as leaving
// a level will. The notice waits for the menu that started the level to be
// gone, since the menu frees the dialogs' pictures when it goes.
#pragma once
#include <string>

// Writes the Info row "ShowMissingLevelNotice : <scene>", then opens the
// notice (the info screen with the text of "LEVEL_NOT_READY") as soon as no
// main menu is left on the screen stack.
void ShowMissingLevelNotice(const std::string& scene);
