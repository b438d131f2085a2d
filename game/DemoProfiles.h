// The demo's engine front, game manager and player profiles: the front
// holds the demo's audio manager and an engine string manager, the game
// manager is made (running "data/Scripts/GameInit.lua") and its global timer
// advanced every frame, and the profiles live in the save folder the
// program uses: loaded at start, saved on close as the program's shut-down
// saves them. The scene shows the current profile and the sound volume.
#pragma once

class AudioManager;
class KES;
class kesFont;

namespace demoprofiles {

// After the engine is initiated and the demo's audio exists, before the
// demo script runs. The audio manager stays the caller's.
void Start(KES* kes, AudioManager* audio);
// Every frame: the mouse for the scripts and the global timer.
void Update(float dt);
// Inside the scene: the current profile's name and the sound volume.
void Render(kesFont* font);
// On close, while the audio manager still exists: saves the profiles, then
// ends the game manager, the profile manager and the front.
void Stop();

}  // namespace demoprofiles
