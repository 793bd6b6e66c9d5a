// A --script file, read by the script parser.
#include <string>

#include "app/Script.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto script = pitmaw::app::Script::Parse(pitmaw::fuzz::AsText(data, size), error);
  // A refusal quotes at most a short, escaped piece of the bad line (and of the bad word in it):
  // each quoted character takes at most 4 ("\\xNN"), the message around them under 100.
  constexpr size_t kLongest =
      4 * (pitmaw::app::Script::kQuotedLength + pitmaw::app::Script::kQuotedWordLength) + 2 * 3 + 100;
  if (!script && error.size() > kLongest) __builtin_trap();
  return 0;
}
