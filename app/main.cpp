/*
 * Turns the command line into one Options value and hands it to the game, whose result becomes the
 * exit code. Options are first bound to variables, and the parse then fills in those that were
 * given. Range checks and links between options are enforced during that parse, so a bad
 * combination ends the program before any game starts. Browser builds go through RunInBrowser,
 * other builds through Run.
 */
#include <CLI/CLI.hpp>

#include <map>
#include <string>

#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  // Declared before the parser, which keeps references to these fields and writes through them
  // during the parse.
  pitmaw::app::Options options;
  CLI::App cli{"Pitmaw: steer the hole, swallow the level, spend the weapons."};
  cli.add_flag("--headless", options.headless, "Run without a window or sound, on a fixed 1/60 s frame");
  // Both ends of the range are accepted: 64 passes, 63 is refused.
  cli.add_option("--width", options.width,
                 "Width of the window (default 540; 390 with --height 844 is a tall phone)")
      ->check(CLI::Range(64, 8192));
  cli.add_option("--height", options.height, "Height of the window (default 960)")
      ->check(CLI::Range(64, 8192));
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
  // Giving --at without --screenshot is a parse error; 0 is a valid time.
  cli.add_option("--at", options.screenshotAt, "Seconds into the run for --screenshot")
      ->needs(shot)
      ->check(CLI::NonNegativeNumber);
  auto* bot = cli.add_flag("--bot", options.bot,
                           "Play by itself: steer to the weapons, take a revive half of the time");
  cli.add_option("--attempts", options.attempts, "Stop after N attempts, one summary line each (with --bot)")
      ->check(CLI::PositiveNumber);
  auto* skill = cli.add_option("--skill", options.botStyle.skill,
                               "The bot's fixed skill, 0 ... 1 (default: drawn per attempt from 0.25 ... 1)")
                    ->check(CLI::Range(0.0f, 1.0f));
  auto* sweep = cli.add_flag("--sweep", options.botStyle.sweep,
                             "The bot sweeps the floor back and forth blind, ignoring the weapons");
  // CLI11 records the exclusion on both options, so the pair is refused in either order.
  sweep->excludes(skill);
  // The switch says "no" while the Options field says "yes", so it lands in a local that is
  // inverted after the parse.
  bool noUpgrades = false;
  auto* upgrades = cli.add_flag("--no-upgrades", noUpgrades, "The bot buys no upgrades");
  bool noOffers = false;
  auto* offers =
      cli.add_flag("--no-offers", noOffers,
                   "The bot declines every powerup, the gems for a video and the trial skin pick-up");
  // The transformer turns the word into its ReviveChoice before it is stored: "Never" and "never"
  // both work, an unknown word is a parse error.
  auto* revives =
      cli.add_option("--revives", options.botStyle.revives,
                     "How the bot answers a revive offer: half (default), always or never")
          ->transform(CLI::CheckedTransformer(
              std::map<std::string, pitmaw::app::ReviveChoice>{{"half", pitmaw::app::ReviveChoice::Half},
                                                               {"always", pitmaw::app::ReviveChoice::Always},
                                                               {"never", pitmaw::app::ReviveChoice::Never}},
              CLI::ignore_case));
  auto* until = cli.add_option("--until-level", options.botStyle.untilLevel,
                               "The bot stops, done, before an attempt at a level above N")
                    ->check(CLI::NonNegativeNumber);
  // Each of these options is refused unless --bot is given too.
  for (CLI::Option* o : {skill, sweep, upgrades, offers, revives, until}) o->needs(bot);
  cli.add_option("--script", options.script, "Feed timed taps, drags, joystick input and keys from FILE");
  cli.add_option("--level-editor", options.levelEditor, "Edit level pattern N instead of playing")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--ads", options.ads,
                 "Simulated rewarded videos: always, never, delay:SECONDS, highvalue (comma-separated)");
  cli.add_flag("--offline", options.offline, "Run as if the device had no internet connection");
  cli.add_flag("--no-consent-region", options.noConsentRegion,
               "Run as a player outside any data-protection consent region (no privacy settings button)");
  cli.add_flag("--dev-keys", options.devKeys,
               "Development keys: R restarts, Space ends the hole phase, X adds 100,000 power, Z and S "
               "undo and save in the level editor");
  try {
    cli.parse(argc, argv);
    // Has to follow the parse, as both locals are still false before it. With --no-upgrades
    // buysUpgrades becomes false, without it true, whatever default Options holds.
    options.botStyle.buysUpgrades = !noUpgrades;
    options.botStyle.takesOffers = !noOffers;
  } catch (const CLI::CallForHelp& e) {
    // Help requests are also ParseErrors in CLI11, so they are caught first; otherwise --help
    // would end with the bad-input code. Here exit prints the help and returns 0.
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // An option that cannot be used is bad input, like a missing or malformed file.
    cli.exit(e);
    // The call above is made for its printed message; its own code is dropped for the shared one.
    return pitmaw::app::kExitBadInput;
  }
#ifdef __EMSCRIPTEN__
  // With a canvas this returns 0 while the game plays on from the browser's frame callback, so the
  // exit code then says nothing about the run.
  return pitmaw::app::RunInBrowser(options);
#else
  return pitmaw::app::Run(options);
#endif
}
