#include "app/Script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Time.h"

namespace pitmaw::app {

namespace {

using engine::Vector2;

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

std::optional<Script> Script::Parse(std::string_view text, std::string& error) {
  Script script;
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = fmt::format("script line {}: {} ({})", number, what, line);
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    ++number;
    const std::string body = line.substr(0, line.find('#'));
    std::istringstream in(body);
    double t = 0;
    std::string command;
    if (!(in >> t)) {
      std::string rest;
      if (std::istringstream(body) >> rest) return fail("a line starts with its time in seconds");
      continue;  // blank or comment
    }
    if (t < 0) return fail("the time is negative");
    if (!(in >> command)) return fail("the command is missing");
    auto& ev = script._events;
    Event e;
    e.time = t;
    if (command == "tap" || command == "down" || command == "move") {
      float x = 0, y = 0;
      if (!(in >> x >> y)) return fail("expected X Y");
      e.to = {x, y};
      e.kind = command == "move" ? Event::Kind::Move : Event::Kind::Down;
      ev.push_back(e);
      if (command == "tap") {
        Event up = e;
        up.kind = Event::Kind::Up;
        up.time = t + kOneFrame;
        ev.push_back(up);
      }
    } else if (command == "up") {
      float x = 0, y = 0;
      e.kind = Event::Kind::Up;
      if (in >> x) {
        if (!(in >> y)) return fail("expected X Y or nothing");
        e.to = {x, y};
      } else {
        e.hasPosition = false;
      }
      ev.push_back(e);
    } else if (command == "drag" || command == "joystick") {
      Vector2 from, to;
      double seconds = 0;
      if (command == "drag") {
        if (!(in >> from.x >> from.y >> to.x >> to.y >> seconds)) return fail("expected X1 Y1 X2 Y2 SECONDS");
      } else {
        float dx = 0, dy = 0;
        if (!(in >> dx >> dy >> seconds)) return fail("expected DX DY SECONDS");
        if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return fail("DX and DY lie in -1 ... 1");
        from = kJoystickPress;
        to = kJoystickPress + Vector2(dx, dy) * kJoystickReach;
      }
      if (seconds <= 0) return fail("SECONDS must be positive");
      Event down = e;
      down.kind = Event::Kind::Down;
      down.to = from;
      ev.push_back(down);
      Event glide = e;
      glide.kind = Event::Kind::Glide;
      glide.time = t + kOneFrame;
      // The joystick takes its deflection at once and holds it; a drag moves evenly.
      glide.until = command == "drag" ? t + seconds : t + kOneFrame;
      glide.from = from;
      glide.to = to;
      ev.push_back(glide);
      Event up = e;
      up.kind = Event::Kind::Up;
      up.time = t + std::max(seconds, 2 * kOneFrame);
      up.to = to;
      ev.push_back(up);
    } else if (command == "key") {
      std::string name;
      double seconds = 0;
      if (!(in >> name)) return fail("expected a key name");
      const auto key = KeyFromName(name);
      if (!key) return fail("unknown key '" + name + "'");
      if (!(in >> seconds)) seconds = 0;
      e.kind = Event::Kind::KeyDown;
      e.key = *key;
      ev.push_back(e);
      Event upKey = e;
      upKey.kind = Event::Kind::KeyUp;
      upKey.time = t + std::max(seconds, kOneFrame);
      ev.push_back(upKey);
    } else if (command == "quit") {
      e.kind = Event::Kind::Quit;
      ev.push_back(e);
    } else {
      return fail("unknown command '" + command + "'");
    }
    std::string extra;
    if (in >> extra) return fail("unexpected '" + extra + "'");
  }
  std::stable_sort(script._events.begin(), script._events.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
  return script;
}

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

Vector2 Script::CanvasToScreen(Vector2 canvas) {
  const Vector2 screen = engine::Input::screenSize();
  const float scale = std::min(screen.x / 1080.0f, screen.y / 1920.0f);
  const Vector2 offset{(screen.x - 1080.0f * scale) / 2, (screen.y - 1920.0f * scale) / 2};
  return offset + canvas * scale;
}

void Script::PollInput() {
  using engine::Input;
  const double now = engine::Time::unscaledTime();
  // Glides under way move the pointer first; one that has reached its end is dropped.
  for (auto it = _glides.begin(); it != _glides.end();) {
    const double span = it->until - it->time;
    const float k = span <= 0 ? 1.0f : static_cast<float>(std::clamp((now - it->time) / span, 0.0, 1.0));
    Input::PointerMoved(CanvasToScreen(it->from + (it->to - it->from) * k));
    it = k >= 1 ? _glides.erase(it) : it + 1;
  }
  while (_next < _events.size() && _events[_next].time <= now) {
    const Event& e = _events[_next++];
    switch (e.kind) {
      case Event::Kind::Down:
        Input::PointerPressed(0, CanvasToScreen(e.to));
        return;  // a press and its release never share a frame
      case Event::Kind::Up:
        Input::PointerReleased(0, e.hasPosition ? CanvasToScreen(e.to) : Input::mousePosition());
        _glides.clear();
        return;
      case Event::Kind::Move:
        Input::PointerMoved(CanvasToScreen(e.to));
        break;
      case Event::Kind::Glide:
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
