#pragma once
#include <memory>

#include "app/Options.h"

namespace pitmaw::app {

// Exit codes of the executable besides 0.
inline constexpr int kExitBadInput = 2;   // an option, a script or another input file that cannot be used
inline constexpr int kExitBotFailed = 3;  // the bot could not play its attempts
inline constexpr int kExitSaveInUse = 4;  // another running game holds the save folder

// One run of the game: Start sets up the save store, remote values, the engine and its systems;
// each Frame is one turn of the frame loop; Finish ends the run, prints its summary and closes
// everything. The desktop drives it with a loop of its own (Run); a browser page calls Frame
// from the browser's frame callback, since a page must hand control back between frames.
class Runner {
 public:
  explicit Runner(const Options& options);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // False when the run cannot start; exitCode() says why.
  [[nodiscard]] bool Start();
  // Whether another frame is wanted (the window is open, the bot or script has not ended ...).
  [[nodiscard]] bool running() const;
  void Frame();
  // Ends the run and returns the process exit code. Call once, after Start succeeded.
  int Finish();
  [[nodiscard]] int exitCode() const { return _exitCode; }
  // Whether the run has a window (false when headless or when none could be opened).
  [[nodiscard]] bool windowed() const;
  // The game cannot be seen (a hidden browser tab): the application pauses and its sound stops
  // until it shows again.
  void SetHidden(bool hidden);

 private:
  struct Parts;
  const Options _options;
  std::unique_ptr<Parts> _parts;
  int _exitCode = 0;
};

// Runs the game until the window closes, --frames is reached or the bot or script ends; returns
// the process exit code.
int Run(const Options& options);

#ifdef __EMSCRIPTEN__
// The browser page: starts the game and hands its frames to the browser's frame callback, then
// returns at once (the page keeps running the game). A headless run blocks like Run.
int RunInBrowser(const Options& options);
#endif

}  // namespace pitmaw::app
