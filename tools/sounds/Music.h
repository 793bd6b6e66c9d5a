#pragma once
// The background music: four bars at 120 beats a minute (8 s), a I–V–vi–IV progression in C
// major with pads, bass, a plucked arpeggio and a light drum kit. Rendered as a wrap-around
// buffer, so tails of the last bar sound at the start and the loop has no seam.
#include "tools/sounds/Synth.h"

namespace pitmaw::sounds {

constexpr double kMusicBpm = 120;
constexpr int kMusicBars = 4;

[[nodiscard]] Buffer RenderMusic();
// The same music played `loops` times in a row into a plain buffer: what a listener hears when
// the loop repeats, for checking that the loop joins seamlessly.
[[nodiscard]] Buffer RenderMusicPlayedThrough(int loops);

}  // namespace pitmaw::sounds
