#pragma once
#include "app/Options.h"

namespace pitmaw::app {

// Exit codes of the executable besides 0.
inline constexpr int kExitBadInput = 2;   // an option, a script or another input file that cannot be used
inline constexpr int kExitBotFailed = 3;  // the bot could not play its attempts
inline constexpr int kExitSaveInUse = 4;  // another running game holds the save folder

// Sets up the save store, remote values, the engine and its systems, then runs the frame loop
// until the window closes or --frames is reached. Returns the process exit code.
int Run(const Options& options);

}  // namespace pitmaw::app
