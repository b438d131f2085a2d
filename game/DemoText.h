// The demo scene's texts from the framework: a paragraph of the engine
// string table word-wrapped into a column and drawn in a font of the game
// font table, a caption in the built-in "SystemFont" of the framework
// resource cache, and the picture that "data/Scripts/Demo.lua" makes with
// "CreateAnimationByTextureName".
#pragma once

namespace demotext {

// After the engine is initiated and the demo script has run: loads the
// engine string table, the column's font and the built-in font, wraps the
// paragraph and takes a copy of the script's picture.
void Start();
// Inside the scene.
void Render();
// Before the engine shuts down: frees the fonts and the table.
void Stop();

}  // namespace demotext
