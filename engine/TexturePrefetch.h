// Pictures decoded ahead of their textures. TexturePrefetch reads the file
// now (as Texture_Load finds it: a pack first, then the disk) and has it
// decoded on a worker thread; a later Texture_Load of the same name takes
// the decoded picture instead of decoding it in its own frame. Quiet: a
// file that cannot be read is skipped here and reported by its load as
// ever. False when it was skipped, is already held, or would pass the
// budget of decoded texels held (kes::PicturePrefetch::kDefaultBudget).
#pragma once
#include <string>
#include <vector>

bool TexturePrefetch(const std::string& filename);
// TexturePrefetch for each picture that a font file names (its Bitmap
// lines, under the font file's folder); the number queued.
int TexturePrefetchFontPictures(const std::string& fontFile);
// TexturePrefetch for the pictures that a resource script's textures and
// fonts load: those in the group (when not 0) and those with one of the
// names. The script is read without a word (its manager reports its
// problems). The number queued.
int TexturePrefetchScriptPictures(const std::string& script, int group, const std::vector<std::string>& names = {});
// Drops every picture decoded ahead and not loaded yet.
void TextureDropPrefetched();
