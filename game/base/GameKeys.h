// The keyboard as the game's screens and entities read it. Keys typed into
// the open developer console are the console's: while the application has
// taken the keyboard, every key here answers "not pressed" and no text was
// typed. Mouse buttons (keys 1, 2 and 4) are not typed and always answer
// from the engine. Without a global engine nothing is pressed.
#pragma once
#include <string>

namespace gamekeys {

// The key (or button) went down in this frame.
bool KeyDown(int key);
// The key (or button) is held now.
bool KeyHeld(int key);
// The last key or button pressed in this frame, 0 for none.
int LastKey();
// Every character typed in this frame, in order. An engine that is not an
// application has no run loop that keeps them all: then the last one.
std::string TypedText();

}  // namespace gamekeys
