#pragma once
#include "app/Options.h"

namespace pitmaw::app {

// Sets up the save store, remote values, the engine and its systems, then runs the frame loop
// until the window closes or --frames is reached. Returns the process exit code.
int Run(const Options& options);

}  // namespace pitmaw::app
