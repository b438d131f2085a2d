// Sound state of the engine object.
#pragma once

struct kesSoundState {
  bool loaded = false;  // the sound library is loaded
  bool silent = false;  // loaded, but no output device could be opened
};
