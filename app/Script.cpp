/*
 * Turns a timed text script into pointer and key input, so a session can be driven without a
 * person. Load reads a file and hands its text to Parse, which checks it line by line, expands
 * each command into primitive events and sorts them by time; the first bad line rejects the whole
 * script with a message. PollInput, meant to run each frame, plays the events that have come due
 * into engine::Input. Between calls it remembers the next event, the glides under way and the
 * point where a named object was pressed. Script coordinates are canvas units, converted to screen
 * pixels only at playback.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"

namespace pitmaw::app {

namespace {

using engine::Vector2;

// Names match exactly, including case, so "space" is not found; Parse turns the nullopt into an
// error for that line.
std::optional<engine::Key> KeyFromName(std::string_view name) {
  using engine::Key;
  static const std::pair<std::string_view, Key> kNames[] = {
      {"R", Key::R},         {"Space", Key::Space},   {"X", Key::X},           {"Z", Key::Z},
      {"S", Key::S},         {"Escape", Key::Escape}, {"Return", Key::Return}, {"Left", Key::Left},
      {"Right", Key::Right}, {"Up", Key::Up},         {"Down", Key::Down}};
  for (const auto& [n, k] : kNames)
    if (n == name) return k;
  return std::nullopt;
}

// Frames are 1/60 s or longer: a release this much after its press lands in a later frame.
constexpr double kOneFrame = 1.0 / 30.0;

}  // namespace

// The limit counts characters read, not characters written, and an escape counts as one. With
// limit 3, the text a, b, tab, c becomes ab\x09... because the dots appear only when a further
// character exists; a text of exactly the limit gets none.
std::string Script::Quote(std::string_view text, size_t limit) {
  std::string out;
  size_t shown = 0;
  for (char c : text) {
    if (shown == limit) {
      out += "...";
      break;
    }
    ++shown;
    // Plain char may be signed; the cast keeps bytes from 0x80 up positive, so they are escaped as
    // two hex digits.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u >= 0x7f) {
      out += fmt::format("\\x{:02x}", u);
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// The words of a line, split at spaces and tabs.
std::vector<std::string_view> Words(std::string_view body) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < body.size()) {
    while (i < body.size() && (body[i] == ' ' || body[i] == '\t' || body[i] == '\r')) ++i;
    const size_t start = i;
    while (i < body.size() && body[i] != ' ' && body[i] != '\t' && body[i] != '\r') ++i;
    // Trailing blanks leave start at the end of the body, which must not yield an empty word. The
    // words are views into the script text, so they are valid only while that text lives.
    if (i > start) words.push_back(body.substr(start, i - start));
  }
  return words;
}

// The whole word as a finite number; "nan", "inf" and "1x" are not numbers here.
std::optional<double> Number(std::string_view word) {
  double value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  // from_chars stops at the first character it cannot use, so ptr must reach the end to refuse
  // "1x". It also accepts "nan" and "inf", which is why finiteness is tested separately. A leading
  // plus sign is refused.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// An interface object's name as a tap takes it: a letter, then letters, digits, '_' or '-'.
bool IsObjectName(std::string_view word) {
  constexpr size_t kLongest = 64;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (word.empty() || word.size() > kLongest || !letter(word[0])) return false;
  return std::all_of(word.begin(), word.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; });
}

}  // namespace

std::optional<Script> Script::Parse(std::string_view text, std::string& error) {
  Script script;
  int number = 0;
  std::string_view line;
  // Captures the line and its number by reference, so the message always quotes the line being
  // parsed at the time of the call.
  auto fail = [&](const std::string& what) {
    error = fmt::format("script line {}: {} (\"{}\")", number, what, Quote(line));
    return std::nullopt;
  };
  size_t at = 0;
  while (at < text.size()) {
    const size_t newline = text.find('\n', at);
    line = text.substr(at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
    at = newline == std::string_view::npos ? text.size() : newline + 1;
    ++number;
    // A '#' anywhere starts a comment, even inside a word; without one, find gives npos and the
    // whole line is kept.
    const std::vector<std::string_view> words = Words(line.substr(0, line.find('#')));
    if (words.empty()) continue;  // blank or comment
    size_t next = 0;
    // The next word as a number, or nullopt when there is none or it is not one.
    auto num = [&]() -> std::optional<double> {
      if (next >= words.size()) return std::nullopt;
      return Number(words[next++]);
    };
    const std::optional<double> t = num();
    if (!t) return fail("a line starts with its time in seconds");
    if (*t < 0) return fail("the time is negative");
    if (next >= words.size()) return fail("the command is missing");
    const std::string_view command = words[next++];
    auto& ev = script._events;
    Event e;
    e.time = *t;
    auto point = [&](Vector2& out) {
      const auto x = num();
      const auto y = x ? num() : std::nullopt;
      if (!x || !y) return false;
      out = {static_cast<float>(*x), static_cast<float>(*y)};
      return true;
    };
    // The name form needs exactly one word that begins with a letter, so "tap 100 200" falls
    // through to the coordinate form below.
    if (command == "tap" && next + 1 == words.size() && IsObjectName(words[next])) {
      e.kind = Event::Kind::Down;
      e.target = words[next++];
      ev.push_back(e);
      Event up = e;
      up.kind = Event::Kind::Up;
      up.time = *t + kOneFrame;
      ev.push_back(up);
    } else if (command == "tap" || command == "down" || command == "move") {
      if (!point(e.to)) return fail(command == "tap" ? "expected X Y or an object's name" : "expected X Y");
      e.kind = command == "move" ? Event::Kind::Move : Event::Kind::Down;
      ev.push_back(e);
      if (command == "tap") {
        Event up = e;
        up.kind = Event::Kind::Up;
        up.time = *t + kOneFrame;
        ev.push_back(up);
      }
    } else if (command == "up") {
      e.kind = Event::Kind::Up;
      if (next < words.size()) {
        if (!point(e.to)) return fail("expected X Y or nothing");
      } else {
        // Tells PollInput to release wherever the pointer is then, instead of at e.to.
        e.hasPosition = false;
      }
      ev.push_back(e);
    } else if (command == "drag" || command == "joystick") {
      Vector2 from, to;
      std::optional<double> seconds;
      if (command == "drag") {
        if (!point(from) || !point(to) || !(seconds = num())) return fail("expected X1 Y1 X2 Y2 SECONDS");
      } else {
        Vector2 d;
        if (!point(d) || !(seconds = num())) return fail("expected DX DY SECONDS");
        if (d.x < -1 || d.x > 1 || d.y < -1 || d.y > 1) return fail("DX and DY lie in -1 ... 1");
        from = kJoystickPress;
        to = kJoystickPress + d * kJoystickReach;
      }
      if (*seconds <= 0) return fail("SECONDS must be positive");
      Event down = e;
      down.kind = Event::Kind::Down;
      down.to = from;
      ev.push_back(down);
      Event glide = e;
      glide.kind = Event::Kind::Glide;
      // The glide starts after the press, since a press ends its frame. For "drag" at 1 s lasting
      // 2 s, the press is at 1, the glide runs from about 1.033 to 3, and the release comes at 3.
      glide.time = *t + kOneFrame;
      // The joystick takes its deflection at once and holds it; a drag moves evenly.
      glide.until = command == "drag" ? *t + *seconds : *t + kOneFrame;
      glide.from = from;
      glide.to = to;
      ev.push_back(glide);
      Event up = e;
      up.kind = Event::Kind::Up;
      // A very short gesture still gets a press, a glide and a release at distinct times: with
      // 0.01 s the release comes about 0.067 s after the press. The glide's end then lies before
      // its start, which PollInput treats as already complete.
      up.time = *t + std::max(*seconds, 2 * kOneFrame);
      up.to = to;
      ev.push_back(up);
    } else if (command == "key") {
      if (next >= words.size()) return fail("expected a key name");
      const std::string_view name = words[next++];
      const auto key = KeyFromName(name);
      if (!key) return fail(fmt::format("unknown key '{}'", Quote(name, kQuotedWordLength)));
      double seconds = 0;
      if (next < words.size()) {
        const auto held = num();
        if (!held || *held < 0) return fail("SECONDS must be a number of seconds, 0 or more");
        seconds = *held;
      }
      e.kind = Event::Kind::KeyDown;
      e.key = *key;
      ev.push_back(e);
      Event upKey = e;
      upKey.kind = Event::Kind::KeyUp;
      upKey.time = *t + std::max(seconds, kOneFrame);
      ev.push_back(upKey);
    } else if (command == "quit") {
      e.kind = Event::Kind::Quit;
      ev.push_back(e);
    } else {
      return fail(fmt::format("unknown command '{}'", Quote(command, kQuotedWordLength)));
    }
    if (next < words.size())
      return fail(fmt::format("unexpected '{}'", Quote(words[next], kQuotedWordLength)));
  }
  // Lines may be written in any time order. The sort must be stable so that events with equal
  // times play in the order they were written.
  std::stable_sort(script._events.begin(), script._events.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
  return script;
}

// Binary mode leaves carriage returns in the text; Words treats them as blanks, so Windows line
// endings parse too.
std::optional<Script> Script::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("script {} cannot be read", file.string());
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), error);
}

// Fits a 1080 by 1920 canvas into the screen at one scale and centres it. On a 540 by 960 screen
// the scale is 0.5 with no offset, so (540, 960) maps to (270, 480); on a 1080 by 1080 screen the
// scale is 0.5625 and x is shifted by 236.25.
Vector2 Script::CanvasToScreen(Vector2 canvas) {
  const Vector2 screen = engine::Input::screenSize();
  const float scale = std::min(screen.x / 1080.0f, screen.y / 1920.0f);
  const Vector2 offset{(screen.x - 1080.0f * scale) / 2, (screen.y - 1920.0f * scale) / 2};
  return offset + canvas * scale;
}

// Gives the centre of the object's screen rectangle as it is at the moment of the call, or nullopt
// if it is absent, inactive or has no rectangle.
std::optional<Vector2> Script::ObjectOnScreen(std::string_view name) {
  const engine::GameObject* object = engine::SceneManager::Get().activeScene().Find(name);
  if (!object || !object->activeInHierarchy() || !object->rectTransform()) return std::nullopt;
  Vector2 min, max;
  engine::ScreenRectOf(*object->rectTransform(), min, max);
  return (min + max) * 0.5f;
}

void Script::PollInput() {
  using engine::Input;
  const double now = engine::Time::unscaledTime();
  // Glides under way move the pointer first; one that has reached its end is dropped.
  for (auto it = _glides.begin(); it != _glides.end();) {
    const double span = it->until - it->time;
    // A span of zero or less jumps straight to the end, which is how the joystick takes its full
    // deflection in one step.
    const float k = span <= 0 ? 1.0f : static_cast<float>(std::clamp((now - it->time) / span, 0.0, 1.0));
    Input::PointerMoved(CanvasToScreen(it->from + (it->to - it->from) * k));
    it = k >= 1 ? _glides.erase(it) : it + 1;
  }
  // Moves and key events that are due are played together, but a press or release returns at once.
  // Whatever else is due waits for the next call, so a slow frame delays events and does not drop
  // them.
  while (_next < _events.size() && _events[_next].time <= now) {
    const Event& e = _events[_next++];
    switch (e.kind) {
      case Event::Kind::Down:
        if (!e.target.empty()) {
          // The point is kept for the matching release, which therefore lands where the press did
          // even if the object has moved or vanished since.
          _targetAt = ObjectOnScreen(e.target);
          if (!_targetAt) {
            engine::LogWarning("script: at {:.2f} s there is no shown object '{}' to tap; the tap is skipped",
                               e.time, e.target);
            return;
          }
          Input::PointerMoved(*_targetAt);
          Input::PointerPressed(0, *_targetAt);
          return;
        }
        Input::PointerPressed(0, CanvasToScreen(e.to));
        return;  // a press and its release never share a frame
      case Event::Kind::Up:
        if (!e.target.empty()) {
          if (_targetAt) Input::PointerReleased(0, *_targetAt);  // a skipped tap releases nothing
          _targetAt.reset();
          return;
        }
        Input::PointerReleased(0, e.hasPosition ? CanvasToScreen(e.to) : Input::mousePosition());
        // Without this, an unfinished glide would go on moving the pointer after the release.
        _glides.clear();
        return;
      case Event::Kind::Move:
        Input::PointerMoved(CanvasToScreen(e.to));
        break;
      case Event::Kind::Glide:
        // Only the starting point is applied here; interpolation begins on the next call, in the
        // loop at the top.
        _glides.push_back(e);
        Input::PointerMoved(CanvasToScreen(e.from));
        break;
      case Event::Kind::KeyDown:
        Input::KeyPressed(e.key);
        break;
      case Event::Kind::KeyUp:
        Input::KeyReleased(e.key);
        break;
      case Event::Kind::Quit:
        _quit = true;
        return;
    }
  }
}

}  // namespace pitmaw::app
