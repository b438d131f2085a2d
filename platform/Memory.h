// The process's memory set-up, made once at the start of the program.
#pragma once

#include <cstddef>

namespace plat {

// Prepares the heap for a program that loads many large pictures at its
// start: large blocks come from the heap instead of mappings of their own
// (so a freed decoding buffer is used again instead of being unmapped and
// faulted in anew), and the heap grows in large steps backed by huge pages
// where the system offers them on request, which takes a first touch per
// 2 MB instead of per 4 KB. Answers the bytes reserved for the heap, 0
// when nothing was changed. Calling it again changes nothing.
size_t PrepareProcessMemory();

}  // namespace plat
