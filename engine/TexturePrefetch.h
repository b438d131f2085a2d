// Pictures decoded ahead of their textures. TexturePrefetch has the file
// read and decoded on a worker thread (as Texture_Load finds it: a pack's
// file is read at once, a file on the disk by the worker); a later
// Texture_Load of the same name takes the decoded picture instead of
// reading and decoding it in its own frame. Quiet: a file that cannot be
// read is dropped and reported by its load as ever. False when it was
// skipped (a pack's file that fails, an empty name), is already held, or
// would pass the budget of decoded texels held
// (kes::PicturePrefetch::kDefaultBudget; a file on the disk is checked
// against it once read).
#pragma once
#include <string>

bool TexturePrefetch(const std::string& filename);
// Drops every picture decoded ahead and not loaded yet.
void TextureDropPrefetched();
// Waits until every picture asked for is read and decoded (or dropped).
void TextureWaitPrefetched();
