// A program folder of its own for a test that runs the real executable in
// a child process with something added to its start-up script.
#pragma once
#include <string>

namespace testsupport {

// Makes TempDir() + `folder`: the program (hard-linked, or copied where
// that cannot be) named "NelaTarrow", its ini file and the shipped data,
// linked entry by entry, with data/Scripts/GameInit.lua replaced by the
// shipped one followed by `initTail`. Answers the program's path.
std::string MakeProgramFolder(const std::string& program, const std::string& folder,
                              const std::string& initTail);

}  // namespace testsupport
