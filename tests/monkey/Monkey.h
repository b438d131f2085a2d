// The monkey: a random player over the real program. It runs the shipped
// game through the whole-program harness at a fixed frame time and, from
// one seed, clicks (mostly on what can be clicked, sometimes anywhere),
// presses keys, types letters, turns the wheel, takes the focus away and
// gives it back, and now and then closes the window. Its clicks are
// weighted as a player's: "Play" more than each of the other menu buttons,
// the buttons that go back to the game more than those that leave it, and
// in a level or a mini-game the scene's objects and the toolbar's tools
// (read from the play field and the panel) more than anything else, with
// now and then Escape for the in-game menu; the name dialog gets letters,
// the loading prompt keys. It has a quick player's habit too: it remembers
// the click or key that opened each screen and the one that closed it, and
// right after a screen closes it sometimes opens it again the same way
// within a few frames, while the first copy still fades out, and sometimes
// closes the new copy again at once. When the program ends
// (the window closed, "Exit" from the menu, or a quit from a level) the
// monkey starts it again on the same save folder and goes on until it has
// played the number of frames asked for.
//
// It reports the screens it saw on top with their time there (a comic by
// the level it plays over), every Error row of every run (script errors
// among them) and the process's resident memory at intervals. A window
// that a click should close (a hint, a dialog, an info screen, a comic)
// and that stays on top for more than two minutes of game time while the
// monkey clicks is reported as stuck: a player could not get past it. So
// is a screen on top that answers none of its buttons over many clicks and
// seconds. On a sanitizer build a report of the sanitizer ends the process;
// the monkey then says where the run stood (seed, frame, run) before it
// goes.
#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace monkey {

struct Options {
  uint32_t seed = 1;
  long frames = 300;        // frames over all runs of the program
  int frameMs = 50;         // game time per frame
  long reportEvery = 100;   // frames between two memory lines
  // When positive: the resident memory at the end may lie at most this
  // many percent above its value once the first level had started (once
  // the main menu had come up, in a run that reached no level).
  double rssGrowthLimit = 0.0;
  bool trace = false;       // every action on its own line
};

// Reads "--seed=N", "--frames=N", "--game-seconds=S" (frames from the
// frame time), "--frame-ms=N", "--report-every=N" and
// "--rss-growth-limit=P" and "--trace=1" from the arguments; the rest are left alone.
// Answers false (with a message) on a malformed value.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& message);

struct MemorySample {
  long frame = 0;
  long residentKb = 0;
  long heapKb = -1;  // see HeapInUseKb
  std::string top;
};

struct Report {
  long frames = 0;                          // rendered over all runs
  int runs = 0;                             // program starts
  int windowCloses = 0;                     // closes the monkey made
  int focusLosses = 0;
  std::map<std::string, long> screens;      // top screen -> frames on top
  std::vector<std::string> errors;          // "run N: text" of every Error row
  std::vector<std::string> scriptErrors;    // the Lua errors among them
  std::vector<MemorySample> memory;
  long levelStartKb = -1;                   // after the first level's start
  long levelStartHeapKb = -1;               // and the heap in use then (HeapInUseKb)
  long levelStartFrame = -1;
  long menuKb = -1;                         // after the main menu first came up
  long menuFrame = -1;
  long endKb = -1;
  long endHeapKb = -1;
  bool stalled = false;                     // a run ended without rendering
  // The windows that stayed on top past kStuckWindowMs while clicked:
  // "run N: name, S s on top, C clicks".
  std::vector<std::string> stuckWindows;
  long longestWindowMs = 0;                 // the longest stay of such a window on top
  std::string longestWindow;                // and its name
  // The screens on top that answered none of at least kUnansweredClicks
  // clicks on their buttons in a row over more than kUnansweredMs:
  // "run N: name answered none of C clicks ...".
  std::vector<std::string> deadScreens;
  // Clicks on a piece of a closing screen (one fading out) that something
  // acted on before that screen was gone: "run N: frame F, click on the
  // closing S: row".
  std::vector<std::string> coveredActions;
  int coveredClicks = 0;                    // such clicks watched
  int secondClicks = 0;                     // second clicks after a click that closed a screen
};

// Game time a window that closes on a click may stay on top while the
// monkey clicks.
constexpr long kStuckWindowMs = 120000;

// Clicks on a screen's buttons in a row while it is on top, and the game
// time they span at least, that nothing answers (no Log row, no sound, no
// screen opened or closed from the press until the player's next move)
// before the screen counts as one that takes no click.
constexpr long kUnansweredClicks = 20;
constexpr long kUnansweredMs = 20000;

// Runs the monkey in the calling test (it needs the test main's fresh
// folders) and writes its progress lines to `log`.
Report Run(const Options& options, std::ostream& log);

// On a sanitizer build: a report of the sanitizer, which ends the process,
// is followed by a line on standard error that says the run failed and
// where it stood ("monkey: FAILED: the sanitizer stopped the program at
// frame F (run R) of seed S ..."), after `log` is flushed. Run does this
// itself; nothing on other builds.
void WatchForSanitizerReports(const Options& options, std::ostream& log);

// The process's resident memory in KiB, -1 when it cannot be read.
long ResidentKb();

// In a build with AddressSanitizer: the memory the program's allocations
// hold now, in KiB, without what the sanitizer keeps of freed blocks (its
// quarantine, which fills up over a long run and shows as resident memory
// though the program holds none of it). -1 in other builds.
long HeapInUseKb();

}  // namespace monkey
