#include <CLI/CLI.hpp>

#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  pitmaw::app::Options options;
  CLI::App cli{"Pitmaw: steer the hole, swallow the level, spend the weapons."};
  cli.add_flag("--headless", options.headless, "Run without a window or sound, on a fixed 1/60 s frame");
  cli.add_option("--frames", options.frames, "Stop after N frames and print a one-line summary")
      ->check(CLI::PositiveNumber);
  cli.add_option("--save-dir", options.saveDir, "Folder of the save file (default: the user's data folder)");
  cli.add_option("--remote-config", options.remoteConfig,
                 "JSON file of remote tuning values (\"KEY\": value)");
  cli.add_option("--seed", options.seed, "Seed of the shared random generator");
  auto* shot =
      cli.add_option("--screenshot", options.screenshot,
                     "Write the frame shown at --at seconds of game time to this PNG, then exit (the run "
                     "steps a fixed 1/60 s; with --frames it goes on)");
  cli.add_option("--at", options.screenshotAt, "Seconds into the run for --screenshot")
      ->needs(shot)
      ->check(CLI::NonNegativeNumber);
  cli.add_flag("--bot", options.bot, "Play by itself: steer to the weapons, take a revive half of the time");
  cli.add_option("--attempts", options.attempts, "Stop after N attempts, one summary line each (with --bot)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--script", options.script, "Feed timed taps, drags, joystick input and keys from FILE");
  cli.add_option("--level-editor", options.levelEditor, "Edit level pattern N instead of playing")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--ads", options.ads,
                 "Simulated rewarded videos: always, never, delay:SECONDS, highvalue (comma-separated)");
  cli.add_flag("--offline", options.offline, "Run as if the device had no internet connection");
  cli.add_flag("--no-consent-region", options.noConsentRegion,
               "Run as a player outside any data-protection consent region (no privacy settings button)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // An option that cannot be used is bad input, like a missing or malformed file.
    cli.exit(e);
    return pitmaw::app::kExitBadInput;
  }
#ifdef __EMSCRIPTEN__
  return pitmaw::app::RunInBrowser(options);
#else
  return pitmaw::app::Run(options);
#endif
}
