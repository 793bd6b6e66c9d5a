#pragma once
// Timed input from a text file (`--script FILE`), fed to the game as a player's finger and keys.
// One command per line; '#' starts a comment; blank lines are skipped. Times are seconds of
// real (unscaled) game time since the start; positions are reference pixels of the 1080 x 1920
// portrait canvas, origin at the lower-left corner, y up, whatever the window's size. On a window
// of another shape that canvas sits centred in the interface, which grows to the window (a tall
// phone gets more height above and below it): a point in the middle of the screen stays where it
// is, but a button anchored to an edge moves with the edge, so tap it by name.
//
//   TIME tap X Y                    press and release at (X, Y)
//   TIME tap NAME                   press and release on the middle of the shown interface object
//                                   NAME of the active scene (nothing, and a log line, when none);
//                                   a name is a letter, then letters, digits, '_' or '-'
//   TIME down X Y                   press at (X, Y) and hold
//   TIME move X Y                   move the held (or hovering) pointer to (X, Y)
//   TIME up [X Y]                   release (where the pointer is, or at X Y)
//   TIME drag X1 Y1 X2 Y2 SECONDS   press at 1, move to 2 over SECONDS, release
//   TIME joystick DX DY SECONDS     hold the joystick: press low in the middle of the screen and
//                                   keep the finger at (DX, DY) x 130 units from there (DX, DY
//                                   in -1 ... 1; 0 1 steers straight ahead), then release
//   TIME key NAME [SECONDS]         hold a key (R, Space, X, Z, S, Escape, Return, Left, Right,
//                                   Up, Down) for SECONDS (default one frame)
//   TIME quit                       end the run
//
// Numbers are plain decimals ("nan" and "inf" are not numbers). A malformed line is reported with
// its number and at most kQuotedLength characters of it, escaped, and the script is refused.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace pitmaw::app {

class Script final : public engine::FrameSystem {
 public:
  static constexpr float kJoystickReach = 130;  // canvas units of a full joystick deflection
  static inline const engine::Vector2 kJoystickPress{540, 620};

  struct Event {
    enum class Kind { Down, Up, Move, Glide, KeyDown, KeyUp, Quit };
    Kind kind = Kind::Move;
    double time = 0;
    double until = 0;            // Glide: end time
    engine::Vector2 from{0, 0};  // canvas units
    engine::Vector2 to{0, 0};
    bool hasPosition = true;  // Up without a position releases where the pointer is
    std::string target;       // Down and Up: an interface object's name instead of `to`
    engine::Key key = engine::Key::Unknown;
  };

  static constexpr size_t kQuotedLength = 80;      // of the bad line
  static constexpr size_t kQuotedWordLength = 20;  // of the bad word in it
  // `text` as an error message shows it: at most `limit` characters, then "..."; backslashes,
  // quotes and characters outside printable ASCII escaped (a byte as \xNN).
  [[nodiscard]] static std::string Quote(std::string_view text, size_t limit = kQuotedLength);

  // Parses the text; on failure `error` names the line and what is wrong.
  [[nodiscard]] static std::optional<Script> Parse(std::string_view text, std::string& error);
  [[nodiscard]] static std::optional<Script> Load(const std::filesystem::path& file, std::string& error);

  [[nodiscard]] int order() const override { return 10; }
  void PollInput() override;

  [[nodiscard]] bool quitRequested() const { return _quit; }
  [[nodiscard]] bool finished() const { return _next >= _events.size() && _glides.empty(); }
  [[nodiscard]] const std::vector<Event>& events() const { return _events; }

  // Reference canvas units to window pixels for the current window (the reference canvas fitted
  // whole and centred, as the interface places it).
  [[nodiscard]] static engine::Vector2 CanvasToScreen(engine::Vector2 canvas);
  // The window pixel of the middle of the shown interface object `name` of the active scene.
  [[nodiscard]] static std::optional<engine::Vector2> ObjectOnScreen(std::string_view name);

 private:
  std::vector<Event> _events;  // in time order
  size_t _next = 0;
  std::vector<Event> _glides;  // moves under way
  bool _quit = false;
  std::optional<engine::Vector2> _targetAt;  // window pixel of the named tap under way
};

}  // namespace pitmaw::app
