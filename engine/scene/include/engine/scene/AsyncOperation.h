#pragma once
// The progress of a scene load or an asset unload that finishes on a later frame.
// A routine can wait for it with `co_await WaitDone(*op)`.
#include <functional>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  [[nodiscard]] bool isDone() const { return _done; }
  [[nodiscard]] float progress() const { return _done ? 1.0f : _progress; }
  // While false, a scene load stops at 0.9 and waits (the loading screen may finish first).
  bool allowSceneActivation = true;
  void OnCompleted(std::function<void()> callback) {
    if (_done)
      callback();
    else
      _completed.push_back(std::move(callback));
  }

  // Engine side.
  void SetProgress(float p) { _progress = p; }
  void Complete() {
    if (_done) return;
    _done = true;
    auto callbacks = std::move(_completed);
    for (auto& cb : callbacks) cb();
  }

 private:
  bool _done = false;
  float _progress = 0;
  std::vector<std::function<void()>> _completed;
};

}  // namespace engine
