// A --script file, read by the script parser.
#include <string>

#include "app/Script.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto script = pitmaw::app::Script::Parse(pitmaw::fuzz::AsText(data, size), error);
  // A refusal quotes at most a short, escaped piece of the bad line.
  if (!script && error.size() > 400) __builtin_trap();
  return 0;
}
