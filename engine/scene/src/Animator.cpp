/*
 * Plays keyframed clips on an object and its children, blending layers and cross-fades. Bind turns
 * each track of a clip into a slot, one per target object and property, which clips and layers
 * share. Evaluate moves the layer times on, fires transitions, then has WritePose combine the
 * layers from index 0 upwards in the slots and copy the result to the objects. Clips, parameters
 * and slots are referred to by index, but bindings hold pointers to tracks inside _clips and must
 * be rebuilt whenever a clip is added or replaced.
 */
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
  // The two range checks put time strictly between the first and last key, so next is neither
  // begin nor end and both neighbours exist.
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  // A flag cannot be interpolated, so it holds the earlier key's value until the next key is
  // reached.
  if (property == AnimatedProperty::Active) return a.value;
  const float span = b.time - a.time;
  // Keys at 1 s (value 0) and 3 s (value 10) sampled at 1.5 s give f = 0.25 and a result of 2.5.
  const float f = span > 0 ? (time - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * f;
}

AnimationTrack& AnimationClip::AddTrack(std::string path, AnimatedProperty property,
                                        std::vector<AnimationKey> keys) {
  // Sample's binary search needs sorted keys. The stable sort keeps keys of equal time in the
  // given order, so two keys at one time make a jump from the first value to the second.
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

// The pointer refers to the stored clip, which a later AddClip of the same name overwrites.
const AnimationClip* Animator::FindClip(std::string_view name) const {
  const int i = ClipIndex(name);
  return i < 0 ? nullptr : &_clips[static_cast<size_t>(i)];
}

void Animator::AddClip(AnimationClip clip) {
  // Written as a negation so that NaN is caught too. Playback divides by the length and takes
  // remainders of it, so it must be above zero.
  if (!(clip.length > 0)) {
    LogWarning("Animator on '{}': clip '{}' has length {}; it is played as 1 s long", gameObject().name(),
               clip.name, clip.length);
    clip.length = 1;
  }
  for (const AnimationTrack& t : clip.tracks)
    if (t.property == AnimatedProperty::Color && !t.setColor)
      LogWarning("Animator on '{}': colour track '{}' of clip '{}' has no colour setter; it writes nothing",
                 gameObject().name(), t.path, clip.name);
  // Replacing in place keeps the clip's index, which layers and transitions have stored.
  if (const int i = ClipIndex(clip.name); i >= 0) {
    _clips[static_cast<size_t>(i)] = std::move(clip);
  } else {
    _clips.push_back(std::move(clip));
  }
  // Bindings point into the clips, and transitions may name the clip just added.
  for (Layer& layer : _layers) {
    // An idle layer, or one with no fade running, has index -1 here, for which Bind only empties
    // the list.
    Bind(layer.clip, layer.bindings);
    Bind(layer.fromClip, layer.fromBindings);
  }
  for (Transition& t : _transitions) Resolve(t);
}

void Animator::Resolve(Transition& t) const {
  // A from of -1 means the transition may start from any clip.
  t.from = t.source.from.empty() ? -1 : ClipIndex(t.source.from);
  t.to = ClipIndex(t.source.to);
  // Without this, a missing source clip would read as "any clip". A negative target makes
  // FireTransitions skip the transition until AddClip resolves it again.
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
  // Moved only after the loop above has read its conditions.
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
  // The value starts at 0, which reads as false, zero or a trigger not set. Parameters are
  // appended and not reordered, so the indices kept in transition conditions stay valid.
  _parameters.push_back({std::string(name), type, 0});
  return static_cast<int>(_parameters.size() - 1);
}

void Animator::SetBool(std::string_view name, bool value) {
  _parameters[static_cast<size_t>(EnsureParameter(name, ParameterType::Bool))].value = value ? 1.0f : 0.0f;
}

// An unknown name reads as false and is not created.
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

// The trigger stays set until a transition that tests it fires or ResetTrigger clears it.
void Animator::SetTrigger(std::string_view name) {
  _parameters[static_cast<size_t>(EnsureParameter(name, ParameterType::Trigger))].value = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  if (const int i = ParameterIndex(name); i >= 0) _parameters[static_cast<size_t>(i)].value = 0;
}

// ---- playback ----

Animator::Layer& Animator::EnsureLayer(int layer) {
  // Asking for layer 2 also creates layers 0 and 1 if they are missing. A negative index would
  // become a huge size_t, so callers reject or replace it first.
  if (static_cast<size_t>(layer) >= _layers.size()) _layers.resize(static_cast<size_t>(layer) + 1);
  return _layers[static_cast<size_t>(layer)];
}

// A fade of zero length is a cut.
void Animator::Play(std::string_view clip, int layer, float normalizedTime) {
  CrossFade(clip, 0, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view clip, float duration, int layer, float normalizedTime) {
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
  PlayIndex(index, layer, normalizedTime, std::isfinite(duration) ? duration : 0.0f);
  // The pose is written at once, so the objects do not wait for the next Update to show the
  // change.
  WritePose();
}

void Animator::PlayIndex(int clip, int layer, float normalizedTime, float fade) {
  Layer& l = EnsureLayer(layer);
  const AnimationClip& c = _clips[static_cast<size_t>(clip)];
  // Values above 1 are kept: 2.5 starts a looping clip halfway through its third pass, and a clip
  // that does not loop at its end.
  const float n = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f;
  // A fade needs a clip to fade from; an idle layer takes the cut below even if a duration was
  // given.
  if (fade > 0 && l.clip >= 0) {
    // The clip playing now becomes the one faded out; one fading out before is dropped.
    l.fromClip = l.clip;
    l.fromTime = l.time;
    // The old clip keeps its finished bindings by the swap; Bind below then clears and refills the
    // other list for the new clip.
    std::swap(l.fromBindings, l.bindings);
    l.fadeDuration = fade;
    l.fadeElapsed = 0;
    l.clip = clip;
    l.time = n * c.length;
    Bind(clip, l.bindings);
    return;
  }
  l.fromClip = -1;
  l.fromBindings.clear();
  l.fadeDuration = l.fadeElapsed = 0;
  // Restarting the clip already playing keeps its bindings and saves searching the hierarchy
  // again.
  const bool rebind = l.clip != clip;
  l.clip = clip;
  l.time = n * c.length;
  if (rebind) Bind(clip, l.bindings);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && static_cast<size_t>(layer) < _layers.size() &&
         _layers[static_cast<size_t>(layer)].fromClip >= 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0) {
    LogWarning("Animator on '{}': layer {} does not exist; its weight is not set", gameObject().name(),
               layer);
    return;
  }
  // Creates the layer if needed, so a weight can be set before anything plays on it.
  EnsureLayer(layer).weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

float Animator::GetLayerWeight(int layer) const {
  // A layer that does not exist yet reports full weight.
  if (layer < 0 || static_cast<size_t>(layer) >= _layers.size()) return 1;
  return _layers[static_cast<size_t>(layer)].weight;
}

namespace {

// The value a property has now, in the form slots keep (rotations as quaternions).
Vector4 CurrentValue(GameObject& go, const AnimationTrack& track) {
  const Transform& t = go.transform();
  switch (track.property) {
    case AnimatedProperty::LocalPosition:
      return Vector4(t.localPosition(), 0);
    case AnimatedProperty::LocalRotation: {
      const Quaternion& q = t.localRotation();
      // Slots store x, y, z, w, while the Quaternion constructor takes w first, so Mix and
      // WritePose reorder the parts.
      return {q.x, q.y, q.z, q.w};
    }
    case AnimatedProperty::LocalScale:
      return Vector4(t.localScale(), 0);
    case AnimatedProperty::Color:
      // Colours have no getter: the clip's first key stands for the colour at rest.
      return track.keys.empty() ? Vector4(1) : track.keys.front().value;
    case AnimatedProperty::Active:
      return Vector4(go.activeSelf() ? 1.0f : 0.0f, 0, 0, 0);
  }
  return Vector4(0);
}

// A track's sample in the form slots keep.
Vector4 SampleAt(const AnimationTrack& track, const AnimationClip& clip, float time) {
  // With a length of 2 s, a time of 5 s samples a looping clip at 1 s, while any other clip holds
  // its end at 2 s.
  const float t = clip.loop ? std::fmod(time, clip.length) : std::min(time, clip.length);
  const Vector4 v = track.Sample(t);
  if (track.property != AnimatedProperty::LocalRotation) return v;
  // Rotation keys are Euler degrees and are interpolated as angles before this conversion. Keys of
  // 0 and 360 therefore make a full turn, with 180 at the middle; as quaternions they would be the
  // same pose.
  const Quaternion q = math::Euler(Vector3(v));
  return {q.x, q.y, q.z, q.w};
}

Vector4 Mix(AnimatedProperty property, const Vector4& a, const Vector4& b, float f) {
  // The ends return their input unchanged, which also spares the slerp.
  if (f <= 0) return a;
  if (f >= 1) return b;
  switch (property) {
    case AnimatedProperty::LocalRotation: {
      const Quaternion q = glm::slerp(Quaternion(a.w, a.x, a.y, a.z), Quaternion(b.w, b.x, b.y, b.z), f);
      return {q.x, q.y, q.z, q.w};
    }
    case AnimatedProperty::Active:
      // An active flag has no halfway state, so it switches at the middle of a fade, or at a layer
      // weight of 0.5.
      return f < 0.5f ? a : b;
    default:
      return a + (b - a) * f;
  }
}

}  // namespace

int Animator::SlotFor(GameObject& target, const AnimationTrack& track) {
  // Tracks of different clips and layers that drive the same property of the same object must find
  // the same slot, since blending happens there.
  for (size_t i = 0; i < _slots.size(); ++i)
    if (_slots[i].property == track.property && _slots[i].target.Get() == &target) return static_cast<int>(i);
  Slot& s = _slots.emplace_back();
  s.target = Ref<GameObject>(&target);
  s.property = track.property;
  // The rest value is taken once, when the slot is first made. Partial weights and fades fall back
  // to it where no lower layer has written.
  s.rest = s.value = CurrentValue(target, track);
  s.writer = &track;
  return static_cast<int>(_slots.size() - 1);
}

void Animator::Bind(int clip, std::vector<Binding>& out) {
  out.clear();
  if (clip < 0) return;
  const AnimationClip& c = _clips[static_cast<size_t>(clip)];
  for (const AnimationTrack& track : c.tracks) {
    // An empty path means the animator's own object.
    Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
    if (t == nullptr) {
      LogWarning(
          "Animator on '{}': clip '{}' animates '{}', which is not a child of it; that track is skipped",
          gameObject().name(), c.name, track.path);
      continue;
    }
    out.push_back({&track, SlotFor(t->gameObject(), track)});
  }
}

// The view points at the stored clip's name, so it should not be kept across AddClip.
std::string_view Animator::CurrentClip(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= _layers.size()) return {};
  const Layer& l = _layers[static_cast<size_t>(layer)];
  return l.clip < 0 ? std::string_view() : std::string_view(_clips[static_cast<size_t>(l.clip)].name);
}

float Animator::NormalizedTime(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= _layers.size()) return 0;
  const Layer& l = _layers[static_cast<size_t>(layer)];
  if (l.clip < 0) return 0;
  // Time is not wrapped, so 3 s into a 2 s clip gives 1.5; the whole part counts the finished
  // passes of a looping clip.
  return l.time / _clips[static_cast<size_t>(l.clip)].length;
}

// All conditions must hold. An empty list passes, which leaves the decision to the exit time, if
// there is one.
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
        // The negated form makes a NaN value fail the condition, here and for Less.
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
    // Transitions are tried in the order they were added, and the first that qualifies wins.
    for (const Transition& t : _transitions) {
      if (t.source.layer != static_cast<int>(li) || t.to < 0) continue;
      if (t.from >= 0 && t.from != l.clip) continue;
      // Otherwise an any-clip transition would restart its own target on every update while its
      // conditions hold.
      if (t.from < 0 && t.to == l.clip && !t.source.canTransitionToSelf) continue;
      if (t.source.hasExitTime) {
        const AnimationClip& c = _clips[static_cast<size_t>(l.clip)];
        const float n = l.time / c.length;
        // A looping clip checks the exit time within its current loop.
        const float within = c.loop ? n - std::floor(n) : n;
        // At n = 2.95 a looping clip is at 0.95 of its pass, which satisfies an exit time of 0.9.
        // The position within a pass stays below 1, so an exit time of 1 or more is instead met
        // once the first pass is complete.
        if (within < t.source.exitTime && !(c.loop && n >= 1 && t.source.exitTime >= 1)) continue;
      }
      if (!ConditionsHold(t)) continue;
      // Triggers are used up only when the transition is really taken. Layers later in this loop
      // already see them cleared.
      for (const ResolvedCondition& c : t.conditions)
        if (_parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
          _parameters[static_cast<size_t>(c.parameter)].value = 0;
      // PlayIndex does not write the pose; Evaluate does that once, after all layers have had
      // their turn.
      PlayIndex(t.to, static_cast<int>(li), 0, std::isfinite(t.source.duration) ? t.source.duration : 0.0f);
      break;  // one transition per layer and update
    }
  }
}

void Animator::ApplyLayer(Layer& layer) {
  if (layer.clip < 0 || layer.weight <= 0) return;
  // A new stamp for each layer makes the fromStamp and coveredStamp marks of earlier layers stale
  // without a pass to clear them.
  ++_layerStamp;
  const uint32_t stamp = _updateStamp;
  const uint32_t here = _layerStamp;
  // What lies beneath a slot: this update's result of the lower layers, else its rest value.
  auto beneath = [stamp](const Slot& s) -> const Vector4& { return s.written == stamp ? s.value : s.rest; };
  // With 10 beneath, a sample of 20 and a weight of 0.25, the slot gets 12.5. The written mark is
  // set after the mix because beneath() reads it.
  auto store = [&](Slot& s, const AnimationTrack& track, const Vector4& v) {
    s.value = layer.weight >= 1 ? v : Mix(s.property, beneath(s), v, layer.weight);
    s.written = stamp;
    if (track.property == AnimatedProperty::Color) s.writer = &track;
  };

  const bool fading = layer.fromClip >= 0;
  // PlayIndex sets fromClip only together with a duration above zero, so this does not divide by
  // zero.
  const float f = fading ? std::clamp(layer.fadeElapsed / layer.fadeDuration, 0.0f, 1.0f) : 1.0f;
  if (fading) {
    const AnimationClip& from = _clips[static_cast<size_t>(layer.fromClip)];
    for (const Binding& b : layer.fromBindings) {
      Slot& s = _slots[static_cast<size_t>(b.slot)];
      if (!s.target) continue;
      // The old clip's samples are set aside first, so the next loop can mix them with the new
      // clip's.
      s.fromValue = SampleAt(*b.track, from, layer.fromTime);
      s.fromStamp = here;
    }
  }
  const AnimationClip& to = _clips[static_cast<size_t>(layer.clip)];
  for (const Binding& b : layer.bindings) {
    Slot& s = _slots[static_cast<size_t>(b.slot)];
    if (!s.target) continue;
    Vector4 v = SampleAt(*b.track, to, layer.time);
    // A property the old clip did not animate fades in from what lies beneath it.
    if (fading) v = Mix(s.property, s.fromStamp == here ? s.fromValue : beneath(s), v, f);
    s.coveredStamp = here;
    store(s, *b.track, v);
  }
  if (fading) {
    // Tracks of the old clip that the new one lacks fade out to what lies beneath them.
    for (const Binding& b : layer.fromBindings) {
      Slot& s = _slots[static_cast<size_t>(b.slot)];
      // Slots the new clip has written already hold the finished mix and must not be overwritten.
      if (!s.target || s.coveredStamp == here) continue;
      s.coveredStamp = here;
      // An old value of 8 over a rest value of 0 is at 2 when the fade is three quarters done.
      store(s, *b.track, Mix(s.property, s.fromValue, beneath(s), f));
    }
  }
}

void Animator::WritePose() {
  // Moving the stamp on marks every slot as not yet written in this pass.
  ++_updateStamp;
  for (Layer& l : _layers) ApplyLayer(l);
  for (Slot& s : _slots) {
    // Slots that no layer wrote are left alone, so their objects keep the values they have.
    if (s.written != _updateStamp) continue;
    GameObject* go = s.target.Get();
    // SetActive for an earlier slot can run component callbacks, so the target is looked up again
    // here.
    if (go == nullptr) continue;
    const Vector4& v = s.value;
    switch (s.property) {
      case AnimatedProperty::LocalPosition:
        go->transform().SetLocalPosition(Vector3(v));
        break;
      case AnimatedProperty::LocalRotation:
        go->transform().SetLocalRotation(Quaternion(v.w, v.x, v.y, v.z));
        break;
      case AnimatedProperty::LocalScale:
        go->transform().SetLocalScale(Vector3(v));
        break;
      case AnimatedProperty::Color:
        if (s.writer && s.writer->setColor) s.writer->setColor(*go, Color{v.x, v.y, v.z, v.w});
        break;
      case AnimatedProperty::Active:
        if ((v.x > 0.5f) != go->activeSelf()) go->SetActive(v.x > 0.5f);
        break;
    }
  }
}

void Animator::Evaluate(float seconds) {
  // A negative or non-finite step counts as zero, yet transitions and the pose are still
  // processed.
  const float dt = std::isfinite(seconds) && seconds > 0 ? seconds * speed : 0.0f;
  for (Layer& l : _layers) {
    if (l.clip < 0) continue;
    // A negative speed plays backwards and stops at the start, even for a looping clip.
    l.time = std::max(l.time + dt, 0.0f);
    if (l.fromClip < 0) continue;
    l.fromTime += dt;
    l.fadeElapsed += dt;
  }
  // Runs after the times have moved, so exit times see this update, and before WritePose, so a
  // clip started here shows in the same update.
  FireTransitions();
  WritePose();
  // A fade that reached its end was written in full above; from now on the new clip plays alone.
  for (Layer& l : _layers)
    if (l.fromClip >= 0 && l.fadeElapsed >= l.fadeDuration) {
      l.fromClip = -1;
      l.fromBindings.clear();
    }
}

void Animator::Start() {
  // A clip already started on layer 0 is not replaced by the default.
  if (!defaultClip.empty() && CurrentClip(0).empty()) Play(defaultClip, 0, 0);
}

void Animator::Update() { Evaluate(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

}  // namespace engine
