// Pictures decoded ahead of their textures. TexturePrefetch reads the file
// now (as Texture_Load finds it: a pack first, then the disk) and has it
// decoded on a worker thread; a later Texture_Load of the same name takes
// the decoded picture instead of decoding it in its own frame. Quiet: a
// file that cannot be read is skipped here and reported by its load as
// ever. False when it was skipped, is already held, or would pass the
// budget of decoded texels held (kes::PicturePrefetch::kDefaultBudget).
#pragma once
#include <string>

bool TexturePrefetch(const std::string& filename);
// Drops every picture decoded ahead and not loaded yet.
void TextureDropPrefetched();
