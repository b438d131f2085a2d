// The shipped showcase (data/Scripts/Showcase/) in a whole-program
// scenario: its file runs before the given frame and the game manager's
// timer builds it in that frame's update, as a start-up script would; the
// start sequence's first screen is left out, so that the showcase's
// entities are seen on their own.
#pragma once
#include "support/ProgramHarness.h"

namespace programtest {

inline constexpr char kRunShowcase[] =
    "dofile('data/Scripts/Showcase/Showcase.lua') GTimerDoString('RunShowcase()', 0.0)";

inline Scenario& WithShowcase(Scenario& s, int frame = 0) { return s.WithoutFirstScreen().Lua(frame, kRunShowcase); }

}  // namespace programtest
