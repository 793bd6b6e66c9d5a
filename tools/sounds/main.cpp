// Renders the game's sounds into a folder: `pitmaw_sounds data/audio` regenerates the committed
// files (the test suite checks that they match what this program makes).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/sounds/SoundBank.h"

int main(int argc, char** argv) {
  CLI::App app{"Renders the game's sound effects and music loop as 16-bit mono WAV files"};
  std::string folder;
  bool list = false;
  app.add_option("folder", folder, "Output folder (created if missing)");
  app.add_flag("--list", list, "List the sounds and what they are");
  CLI11_PARSE(app, argc, argv);

  if (list) {
    for (const auto& s : pitmaw::sounds::AllSounds())
      std::printf("%-22s %s\n", std::string(s.name).c_str(), std::string(s.what).c_str());
    return 0;
  }
  if (folder.empty()) {
    std::fprintf(stderr, "pitmaw_sounds: give an output folder (or --list)\n");
    return 2;
  }
  if (!pitmaw::sounds::WriteAll(folder)) return 1;
  std::printf("pitmaw_sounds: %zu sounds written to %s\n", pitmaw::sounds::AllSounds().size(),
              folder.c_str());
  return 0;
}
