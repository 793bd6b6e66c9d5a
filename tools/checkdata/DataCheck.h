#pragma once
// The checks of tools/checkdata, apart from main() so that tests run them on small folders.
// Every file of a data folder goes through the loader the game reads it with; every line those
// loaders log is a problem. Beyond the loaders: every template a pattern places exists, every
// weapon kind has its template, and level 0 can be finished by a new hole.
#include <filesystem>
#include <string>
#include <vector>

namespace pitmaw::checkdata {

struct Report {
  int files = 0;                      // files read
  std::vector<std::string> problems;  // one line each, naming the file
};

// Checks the data folder `root` (the game's resource root). Needs a running engine.
[[nodiscard]] Report CheckDataFolder(const std::filesystem::path& root);
// Checks a remote configuration file as the game would read it.
[[nodiscard]] Report CheckRemoteConfig(const std::filesystem::path& file);

}  // namespace pitmaw::checkdata
