// The demo scene's texts from the framework: a paragraph of the engine
// string table word-wrapped into a column and drawn in a font of the game
// font table, and a caption in the built-in "SystemFont" of the framework
// resource cache.
#pragma once

namespace demotext {

// After the engine is initiated: loads the engine string table, the column's
// font and the built-in font, and wraps the paragraph.
void Start();
// Inside the scene.
void Render();
// Before the engine shuts down: frees the fonts and the table.
void Stop();

}  // namespace demotext
