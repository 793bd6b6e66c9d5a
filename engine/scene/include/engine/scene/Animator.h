#pragma once
// Keyframed animation of an object and its children: named clips of tracks (local position,
// local rotation as Euler degrees, local scale, colour, active), played on layers, switched by
// transitions whose conditions read bool, float and trigger parameters.
//
//   AnimationClip run{"Run", 0.8f, true};
//   run.AddTrack("Body", AnimatedProperty::LocalPosition, {{0, {0, 0, 0}}, {0.4f, {0, 0.1f, 0}}, {0.8f, {0,
//   0, 0}}}); animator.AddClip(std::move(run)); animator.AddTransition({.from = "Idle", .to = "Run",
//   .conditions = {{"isRunning", ConditionMode::If}}}); animator.SetBool("isRunning", true);   // the next
//   update switches to Run
//
// Values between keys are linear; before the first key and after the last they hold. Active
// tracks step (on when the value is above 0.5). A looping clip wraps; a clip played once holds its
// last frame. Layers are applied in order, so a higher layer overrides what a lower one wrote.
// Playback advances in Update by scaled time (unscaled with unscaledTime) times `speed`.
//
// Blending. Play switches at once. CrossFade (or a transition with a duration) blends from the
// pose the layer showed into the new clip over that many seconds, rotations by the shortest way;
// both clips keep playing meanwhile. A track the new clip lacks fades out to what lies beneath
// it, and a track only the new clip has fades in from there: "beneath" is what the lower layers
// wrote this update, or the rest value (the value the property had when the animator first
// bound it). So an upper-body layer that cross-fades into a clip without tracks hands the arms
// back to the base layer smoothly. A layer's weight (1 by default) blends its result over what
// lies beneath the same way; weight 0 leaves the layer out. Outside a fade a clip writes only its
// own tracks, exactly as without blending.
//
//   animator.CrossFade("Throw", 0.15f, 1);            // the arms blend into the throw
//   animator.AddTransition({.from = "Walk", .to = "Sad", .conditions = {{"Sad", ConditionMode::If}},
//                           .duration = 0.25f});
//
// Nothing allocates per frame once the clips have played once.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

enum class AnimatedProperty : uint8_t { LocalPosition, LocalRotation, LocalScale, Color, Active };

struct AnimationKey {
  float time = 0;    // seconds into the clip
  Vector4 value{0};  // x, y, z for vectors; r, g, b, a for colours; x for active
};

struct AnimationTrack {
  std::string path;  // child path from the animator's object ("a/b"); empty: the object itself
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  std::vector<AnimationKey> keys;  // by increasing time
  // Colour tracks: writes the colour to the object (a graphic's or a material's); required.
  std::function<void(GameObject&, const Color&)> setColor;

  [[nodiscard]] Vector4 Sample(float time) const;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  AnimationTrack& AddTrack(std::string path, AnimatedProperty property, std::vector<AnimationKey> keys);
};

enum class ConditionMode : uint8_t { If, IfNot, Greater, Less };

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;  // If on a trigger: the trigger is set (and is consumed)
  float threshold = 0;                     // Greater / Less
};

struct AnimatorTransition {
  std::string from;  // empty: from any clip
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold; none: only the exit time decides
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the current loop at which it may fire
  int layer = 0;
  bool canTransitionToSelf = false;  // a from-any transition may restart the clip it leads to
  float duration = 0;                // seconds of cross-fade into `to`; 0 switches at once
};

class Animator final : public Component {
 public:
  enum class ParameterType : uint8_t { Bool, Float, Trigger };

  float speed = 1;            // playback speed of every layer
  bool unscaledTime = false;  // play on real time (keeps going while the game is paused)
  std::string defaultClip;    // played on layer 0 at Start if nothing plays yet

  // Adds a clip, or replaces the one of the same name.
  void AddClip(AnimationClip clip);
  [[nodiscard]] const AnimationClip* FindClip(std::string_view name) const;
  void AddTransition(AnimatorTransition transition);

  // Plays the clip on `layer` from `normalizedTime` (0 start, 1 end). An unknown clip is logged
  // and changes nothing.
  void Play(std::string_view clip, int layer = 0, float normalizedTime = 0);
  // Blends from the layer's current pose into the clip over `duration` seconds (see the top of
  // this file); a layer with nothing playing, or a duration of 0 or less, plays it at once.
  void CrossFade(std::string_view clip, float duration, int layer = 0, float normalizedTime = 0);
  // Whether a cross-fade is running on the layer.
  [[nodiscard]] bool IsInTransition(int layer = 0) const;

  // How much of a layer's result shows over what lies beneath it, 0 ... 1 (1 for a new layer).
  void SetLayerWeight(int layer, float weight);
  [[nodiscard]] float GetLayerWeight(int layer) const;

  // Parameters are created on first use. Reading an unknown one gives false / 0.
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  [[nodiscard]] float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // The clip playing on a layer (empty when none) and its normalised time, loops counted
  // (1.5 = half-way through the second loop).
  [[nodiscard]] std::string_view CurrentClip(int layer = 0) const;
  [[nodiscard]] float NormalizedTime(int layer = 0) const;
  [[nodiscard]] int layerCount() const { return static_cast<int>(_layers.size()); }

  // Advances every layer by `seconds` (before speed), fires due transitions, writes the values.
  void Evaluate(float seconds);

  void Start() override;
  void Update() override;

 private:
  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float value = 0;  // bools and triggers: 0 or 1
  };
  // One animated property of one object: what every layer blends into before it is written.
  struct Slot {
    Ref<GameObject> target;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    Vector4 rest{0};            // the value when first bound; rotations as a quaternion (x, y, z, w)
    Vector4 value{0};           // this update's result so far
    uint32_t written = 0;       // update stamp of `value`
    uint32_t fromStamp = 0;     // layer stamp of `fromValue`
    uint32_t coveredStamp = 0;  // layer stamp: the incoming clip wrote the slot
    Vector4 fromValue{0};
    const AnimationTrack* writer = nullptr;  // colour tracks: whose setter writes the value
  };
  struct Binding {
    const AnimationTrack* track = nullptr;
    int slot = -1;
  };
  struct Layer {
    int clip = -1;   // index in _clips
    float time = 0;  // seconds since the clip started, loops counted
    std::vector<Binding> bindings;
    float weight = 1;
    // A cross-fade: the clip faded out, still playing, and how far the fade has gone.
    int fromClip = -1;
    float fromTime = 0;
    std::vector<Binding> fromBindings;
    float fadeDuration = 0;
    float fadeElapsed = 0;
  };
  struct ResolvedCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
  };
  struct Transition {
    AnimatorTransition source;  // names, resolved again whenever a clip is added
    int from = -1;              // -1: any clip
    int to = -1;                // -1: its clip is not added yet; the transition waits
    std::vector<ResolvedCondition> conditions;
  };

  [[nodiscard]] int ClipIndex(std::string_view name) const;
  [[nodiscard]] int ParameterIndex(std::string_view name) const;
  int EnsureParameter(std::string_view name, ParameterType type);
  Layer& EnsureLayer(int layer);
  void PlayIndex(int clip, int layer, float normalizedTime, float fade);
  void Bind(int clip, std::vector<Binding>& out);
  [[nodiscard]] int SlotFor(GameObject& target, const AnimationTrack& track);
  [[nodiscard]] bool ConditionsHold(const Transition& t) const;
  void Resolve(Transition& t) const;
  void FireTransitions();
  void ApplyLayer(Layer& layer);
  void WritePose();

  std::vector<AnimationClip> _clips;
  std::vector<Transition> _transitions;
  std::vector<Parameter> _parameters;
  std::vector<Layer> _layers;
  std::vector<Slot> _slots;
  uint32_t _updateStamp = 0;
  uint32_t _layerStamp = 0;
};

}  // namespace engine
