#pragma once
// A list of listeners called in the order they were added (button clicks, value changes,
// service events). A listener may remove itself or others while the signal is being raised.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint32_t;

  Token AddListener(Handler handler) {
    _handlers.push_back({++_next, std::move(handler)});
    return _next;
  }
  void RemoveListener(Token token) {
    for (auto& entry : _handlers)
      if (entry.token == token) entry.handler = nullptr;
    if (_raising == 0) Compact();
  }
  void RemoveAllListeners() {
    for (auto& entry : _handlers) entry.handler = nullptr;
    if (_raising == 0) _handlers.clear();
  }
  void Invoke(Args... args) {
    ++_raising;
    // Listeners added while raising wait for the next call.
    const size_t count = _handlers.size();
    for (size_t i = 0; i < count; ++i)
      if (_handlers[i].handler) _handlers[i].handler(args...);
    if (--_raising == 0) Compact();
  }
  [[nodiscard]] size_t ListenerCount() const {
    size_t n = 0;
    for (const auto& entry : _handlers) n += entry.handler ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  void Compact() {
    std::erase_if(_handlers, [](const Entry& e) { return !e.handler; });
  }
  std::vector<Entry> _handlers;
  Token _next = 0;
  int _raising = 0;
};

}  // namespace engine
