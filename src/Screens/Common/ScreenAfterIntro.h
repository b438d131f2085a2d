// What follows the intro movie. Until the main menu exists, the start
// sequence ends in a loop of start-up dialogs: an info screen, a question
// whether to quit, and a message that leads back to the info screen.
#pragma once

// Called once the intro closes: opens the screen that comes after it.
void OpenScreenAfterIntro();
