#include "engine/scene/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

Vector4 AnimationTrack::Sample(float time) const {
  if (keys.empty()) return Vector4(0);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key after `time`; keys are few, and sorted.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  if (property == AnimatedProperty::Active) return a.value;
  const float span = b.time - a.time;
  const float f = span > 0 ? (time - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * f;
}

AnimationTrack& AnimationClip::AddTrack(std::string path, AnimatedProperty property,
                                        std::vector<AnimationKey> keys) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
  tracks.push_back(AnimationTrack{std::move(path), property, std::move(keys), {}});
  return tracks.back();
}

// ---- clips and transitions ----

int Animator::ClipIndex(std::string_view name) const {
  for (size_t i = 0; i < _clips.size(); ++i)
    if (_clips[i].name == name) return static_cast<int>(i);
  return -1;
}

const AnimationClip* Animator::FindClip(std::string_view name) const {
  const int i = ClipIndex(name);
  return i < 0 ? nullptr : &_clips[static_cast<size_t>(i)];
}

void Animator::AddClip(AnimationClip clip) {
  if (!(clip.length > 0)) {
    LogWarning("Animator on '{}': clip '{}' has length {}; it is played as 1 s long", gameObject().name(),
               clip.name, clip.length);
    clip.length = 1;
  }
  for (const AnimationTrack& t : clip.tracks)
    if (t.property == AnimatedProperty::Color && !t.setColor)
      LogWarning("Animator on '{}': colour track '{}' of clip '{}' has no colour setter; it writes nothing",
                 gameObject().name(), t.path, clip.name);
  if (const int i = ClipIndex(clip.name); i >= 0) {
    _clips[static_cast<size_t>(i)] = std::move(clip);
  } else {
    _clips.push_back(std::move(clip));
  }
  // Bindings point into the clips, and transitions may name the clip just added.
  for (Layer& layer : _layers) Bind(layer);
  for (Transition& t : _transitions) Resolve(t);
}

void Animator::Resolve(Transition& t) const {
  t.from = t.source.from.empty() ? -1 : ClipIndex(t.source.from);
  t.to = ClipIndex(t.source.to);
  if (!t.source.from.empty() && t.from < 0) t.to = -1;  // its source clip is not there yet
}

void Animator::AddTransition(AnimatorTransition transition) {
  Transition t;
  for (const AnimatorCondition& c : transition.conditions) {
    int p = ParameterIndex(c.parameter);
    if (p < 0) {
      // A condition on a parameter not set yet: If / IfNot read it as a bool, the others as a float.
      const bool boolish = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
      p = EnsureParameter(c.parameter, boolish ? ParameterType::Bool : ParameterType::Float);
    }
    t.conditions.push_back({p, c.mode, c.threshold});
  }
  t.source = std::move(transition);
  Resolve(t);
  _transitions.push_back(std::move(t));
}

// ---- parameters ----

int Animator::ParameterIndex(std::string_view name) const {
  for (size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int Animator::EnsureParameter(std::string_view name, ParameterType type) {
  if (const int i = ParameterIndex(name); i >= 0) {
    // The first use decides bool or float, but a trigger set later is still a trigger.
    if (type == ParameterType::Trigger) _parameters[static_cast<size_t>(i)].type = type;
    return i;
  }
  _parameters.push_back({std::string(name), type, 0});
  return static_cast<int>(_parameters.size() - 1);
}

void Animator::SetBool(std::string_view name, bool value) {
  _parameters[static_cast<size_t>(EnsureParameter(name, ParameterType::Bool))].value = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = ParameterIndex(name);
  return i >= 0 && _parameters[static_cast<size_t>(i)].value != 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  _parameters[static_cast<size_t>(EnsureParameter(name, ParameterType::Float))].value = value;
}

float Animator::GetFloat(std::string_view name) const {
  const int i = ParameterIndex(name);
  return i < 0 ? 0.0f : _parameters[static_cast<size_t>(i)].value;
}

void Animator::SetTrigger(std::string_view name) {
  _parameters[static_cast<size_t>(EnsureParameter(name, ParameterType::Trigger))].value = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  if (const int i = ParameterIndex(name); i >= 0) _parameters[static_cast<size_t>(i)].value = 0;
}

// ---- playback ----

void Animator::Play(std::string_view clip, int layer, float normalizedTime) {
  const int index = ClipIndex(clip);
  if (index < 0) {
    LogWarning("Animator on '{}': no clip named '{}' to play (add it with AddClip first)",
               gameObject().name(), clip);
    return;
  }
  if (layer < 0) {
    LogWarning("Animator on '{}': layer {} does not exist; '{}' plays on layer 0", gameObject().name(), layer,
               clip);
    layer = 0;
  }
  PlayIndex(index, layer, normalizedTime);
}

void Animator::PlayIndex(int clip, int layer, float normalizedTime) {
  if (static_cast<size_t>(layer) >= _layers.size()) _layers.resize(static_cast<size_t>(layer) + 1);
  Layer& l = _layers[static_cast<size_t>(layer)];
  const AnimationClip& c = _clips[static_cast<size_t>(clip)];
  const float n = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f;
  const bool rebind = l.clip != clip;
  l.clip = clip;
  l.time = n * c.length;
  if (rebind) Bind(l);
  Apply(l);
}

void Animator::Bind(Layer& layer) {
  layer.bindings.clear();
  if (layer.clip < 0) return;
  const AnimationClip& c = _clips[static_cast<size_t>(layer.clip)];
  for (const AnimationTrack& track : c.tracks) {
    Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
    if (t == nullptr) {
      LogWarning(
          "Animator on '{}': clip '{}' animates '{}', which is not a child of it; that track is skipped",
          gameObject().name(), c.name, track.path);
      continue;
    }
    layer.bindings.push_back({&track, Ref<GameObject>(t->gameObject())});
  }
}

std::string_view Animator::CurrentClip(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= _layers.size()) return {};
  const Layer& l = _layers[static_cast<size_t>(layer)];
  return l.clip < 0 ? std::string_view() : std::string_view(_clips[static_cast<size_t>(l.clip)].name);
}

float Animator::NormalizedTime(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= _layers.size()) return 0;
  const Layer& l = _layers[static_cast<size_t>(layer)];
  if (l.clip < 0) return 0;
  return l.time / _clips[static_cast<size_t>(l.clip)].length;
}

bool Animator::ConditionsHold(const Transition& t) const {
  for (const ResolvedCondition& c : t.conditions) {
    const float v = _parameters[static_cast<size_t>(c.parameter)].value;
    switch (c.mode) {
      case ConditionMode::If:
        if (v == 0) return false;
        break;
      case ConditionMode::IfNot:
        if (v != 0) return false;
        break;
      case ConditionMode::Greater:
        if (!(v > c.threshold)) return false;
        break;
      case ConditionMode::Less:
        if (!(v < c.threshold)) return false;
        break;
    }
  }
  return true;
}

void Animator::FireTransitions() {
  for (size_t li = 0; li < _layers.size(); ++li) {
    Layer& l = _layers[li];
    if (l.clip < 0) continue;
    for (const Transition& t : _transitions) {
      if (t.source.layer != static_cast<int>(li) || t.to < 0) continue;
      if (t.from >= 0 && t.from != l.clip) continue;
      if (t.from < 0 && t.to == l.clip && !t.source.canTransitionToSelf) continue;
      if (t.source.hasExitTime) {
        const AnimationClip& c = _clips[static_cast<size_t>(l.clip)];
        const float n = l.time / c.length;
        // A looping clip checks the exit time within its current loop.
        const float within = c.loop ? n - std::floor(n) : n;
        if (within < t.source.exitTime && !(c.loop && n >= 1 && t.source.exitTime >= 1)) continue;
      }
      if (!ConditionsHold(t)) continue;
      for (const ResolvedCondition& c : t.conditions)
        if (_parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
          _parameters[static_cast<size_t>(c.parameter)].value = 0;
      PlayIndex(t.to, static_cast<int>(li), 0);
      break;  // one transition per layer and update
    }
  }
}

void Animator::Apply(const Layer& layer) {
  if (layer.clip < 0) return;
  const AnimationClip& c = _clips[static_cast<size_t>(layer.clip)];
  float t = layer.time;
  if (c.loop) {
    t = std::fmod(t, c.length);
  } else {
    t = std::min(t, c.length);
  }
  for (const Binding& b : layer.bindings) {
    GameObject* go = b.target.Get();
    if (go == nullptr) continue;
    const Vector4 v = b.track->Sample(t);
    switch (b.track->property) {
      case AnimatedProperty::LocalPosition:
        go->transform().SetLocalPosition(Vector3(v));
        break;
      case AnimatedProperty::LocalRotation:
        go->transform().SetLocalEulerAngles(Vector3(v));
        break;
      case AnimatedProperty::LocalScale:
        go->transform().SetLocalScale(Vector3(v));
        break;
      case AnimatedProperty::Color:
        if (b.track->setColor) b.track->setColor(*go, Color{v.x, v.y, v.z, v.w});
        break;
      case AnimatedProperty::Active:
        if ((v.x > 0.5f) != go->activeSelf()) go->SetActive(v.x > 0.5f);
        break;
    }
  }
}

void Animator::Evaluate(float seconds) {
  const float dt = std::isfinite(seconds) && seconds > 0 ? seconds * speed : 0.0f;
  for (Layer& l : _layers)
    if (l.clip >= 0) l.time = std::max(l.time + dt, 0.0f);
  FireTransitions();
  for (const Layer& l : _layers) Apply(l);
}

void Animator::Start() {
  if (!defaultClip.empty() && CurrentClip(0).empty()) Play(defaultClip, 0, 0);
}

void Animator::Update() { Evaluate(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

}  // namespace engine
