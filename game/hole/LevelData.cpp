/*
 * Reads level patterns, object templates and hole skins from JSON resources into plain records,
 * checking values on the way. Each loader fetches its document, takes a reader on it and passes
 * entries to the small Read functions, which return nullopt for an entry that cannot be used. Such
 * an entry is left out and the rest is kept, while many bad optional values fall back to a
 * default. A loader therefore returns a record in every case and sets its loaded flag only once
 * the document itself could be read. The remaining helpers measure records and turn names into
 * enum values and back.
 */
#include "game/hole/LevelData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"
#include "game/hole/LevelDataReading.h"

namespace pitmaw {
namespace {

using data_reading::BoundedArray;
using data_reading::FieldPath;
using data_reading::OptionalColor;
using data_reading::ReportSkipped;
using data_reading::ReportSkippedEntry;
using data_reading::SourceName;
using data_reading::WeaponNameList;
using engine::Color;
using engine::JsonDocument;
using engine::JsonReader;
using engine::Vector2;
using engine::Vector3;

// A name's position is its enum value, both when looked up and when printed, so these lists must
// keep the order of their enums.
constexpr std::array<std::string_view, 8> kPrimitiveNames = {"box",  "sphere", "cylinder", "capsule",
                                                             "cone", "disc",   "ring",     "plane"};
constexpr std::array<std::string_view, 4> kTemplateKindNames = {"prop", "weapon", "key", "trialSkin"};
constexpr std::array<std::string_view, 3> kColliderNames = {"box", "sphere", "capsule"};

// Largest size of anything in a level, metres; a bigger value is a typo, not a design.
constexpr float kMaxExtent = 100.0f;
// Placements may stack (a crate on a crate) but not float away or sink below the floor.
constexpr float kMinPlacementHeight = -0.5f;
constexpr float kMaxPlacementHeight = 10.0f;

// Neither NaN nor infinity passes, as one bad component would spoil the whole pose.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An absent key is a normal case here and takes the default without a read; only a key that is
// present goes through the reader.
Vector3 OptionalVec3(const JsonReader& r, std::string_view key, Vector3 def) {
  return r.Has(key) ? r.Vec3(key, def) : def;
}

// A scale is one number (uniform) or [x, y, z]; every component positive.
Vector3 OptionalScale(const JsonReader& r, std::string_view key) {
  if (!r.Has(key)) return Vector3(1.0f);
  const JsonDocument& v = (*r.node())[std::string(key)];
  Vector3 scale(1.0f);
  if (v.is_number()) {
    scale = Vector3(JsonReader::AsFloat(v).value_or(0.0f));  // out of float range: refused below
  } else {
    scale = r.Vec3(key, Vector3(1.0f));
  }
  // Written as a negated "all in range" so that NaN, for which every comparison is false, is
  // refused too. A flat scale such as [1, 0, 1] is refused as well.
  if (!(scale.x > 0 && scale.y > 0 && scale.z > 0 && scale.x <= kMaxExtent && scale.y <= kMaxExtent &&
        scale.z <= kMaxExtent)) {
    r.ReportField(key, fmt::format("is ({}, {}, {}); every component must be in (0, {}]", scale.x, scale.y,
                                   scale.z, kMaxExtent));
    // A bad scale does not cost the entry its place: it is kept at its natural size.
    return Vector3(1.0f);
  }
  return scale;
}

// The match is exact, including upper and lower case. The index found is cast to the enum, so
// "capsule" in the collider list gives the value 2.
template <class T, size_t N>
std::optional<T> EnumFromName(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<T>(i);
  return std::nullopt;
}

// Used in log messages only; the collider list comes out as "box, sphere, capsule".
template <size_t N>
std::string NameList(const std::array<std::string_view, N>& names) {
  std::string out;
  for (auto n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

// ---- models -----------------------------------------------------------------------------------

std::optional<ModelPart> ReadPart(const JsonReader& p) {
  // Only an unknown mesh or a pose that is not finite drops the part; a bad scale is replaced by
  // 1.
  if (!p.IsObject()) {
    ReportSkippedEntry(p, "should be an object with a \"mesh\"");
    return std::nullopt;
  }
  const std::string meshName = p.String("mesh", "");
  const auto mesh = PrimitiveKindFromName(meshName);
  if (!mesh) {
    ReportSkipped(p, "mesh", fmt::format("is \"{}\", not one of {}", meshName, NameList(kPrimitiveNames)));
    return std::nullopt;
  }
  ModelPart part;
  part.mesh = *mesh;
  part.position = OptionalVec3(p, "position", Vector3(0.0f));
  part.rotation = OptionalVec3(p, "rotation", Vector3(0.0f));
  part.scale = OptionalScale(p, "scale");
  part.color = OptionalColor(p, "color", Color{});
  if (!Finite(part.position) || !Finite(part.rotation)) {
    ReportSkippedEntry(p, "has a position or rotation that is not finite");
    return std::nullopt;
  }
  return part;
}

// Refused parts leave no gap, so the result can be shorter than the list in the file. Recolor
// compares its colours with this shortened list: three listed parts with one refused need two
// colours.
std::vector<ModelPart> ReadParts(const JsonReader& r, std::string_view key) {
  std::vector<ModelPart> parts;
  for (const auto& p : BoundedArray(r, key, kMaxModelParts))
    if (auto part = ReadPart(p)) parts.push_back(*part);
  return parts;
}

// Recolours `base` part by part; a list of the wrong length keeps the base colours.
std::vector<ModelPart> Recolor(const JsonReader& skin, const std::vector<ModelPart>& base) {
  // Starting from a copy keeps every mesh, pose and scale of the default look; only the colours
  // change below.
  std::vector<ModelPart> parts = base;
  const auto colors = skin.Array("colors");
  if (colors.size() != base.size()) {
    skin.ReportField("colors", fmt::format("has {} colours for {} parts; using the default look's colours",
                                           colors.size(), base.size()));
    return parts;
  }
  for (size_t i = 0; i < colors.size(); ++i) {
    // A one-field object gives the element the typed colour read with its path in the log.
    JsonDocument holder = JsonDocument::object();
    const std::string key = fmt::format("[{}]", i);
    holder[key] = *colors[i].node();
    JsonReader h(holder, skin.source(), FieldPath(skin, "colors"));
    // An element that is no colour keeps the base colour of its own part, and the others are still
    // applied.
    parts[i].color = h.Color(key, base[i].color);
  }
  return parts;
}

// ---- templates --------------------------------------------------------------------------------

std::optional<ColliderDesc> ReadCollider(const JsonReader& c) {
  if (!c.IsObject()) {
    ReportSkippedEntry(c, "should be an object with a \"shape\"");
    return std::nullopt;
  }
  const std::string shapeName = c.String("shape", "");
  const auto shape = EnumFromName<ColliderShape>(kColliderNames, shapeName);
  if (!shape) {
    ReportSkipped(c, "shape", fmt::format("is \"{}\", not one of {}", shapeName, NameList(kColliderNames)));
    return std::nullopt;
  }
  ColliderDesc d;
  d.shape = *shape;
  d.center = OptionalVec3(c, "center", Vector3(0.0f));
  if (!Finite(d.center)) {
    ReportSkipped(c, "center", "is not finite");
    return std::nullopt;
  }
  // Each shape also fills size with its full bounding box, because FootprintHalfExtents and Height
  // measure colliders by size alone and never look at the shape.
  switch (d.shape) {
    case ColliderShape::Box: {
      d.size = c.Vec3("size", Vector3(0.0f));
      // The bounds test also refuses NaN, since a comparison with it is false. A missing size
      // arrives as zero and fails here too.
      const bool ok = d.size.x > 0 && d.size.y > 0 && d.size.z > 0 && d.size.x <= kMaxExtent &&
                      d.size.y <= kMaxExtent && d.size.z <= kMaxExtent;
      if (!ok) {
        ReportSkipped(c, "size",
                      fmt::format("is ({}, {}, {}); every component must be in (0, {}]", d.size.x, d.size.y,
                                  d.size.z, kMaxExtent));
        return std::nullopt;
      }
      break;
    }
    case ColliderShape::Sphere:
      // The default of -1 lies outside the allowed range, so it marks a failed read and cannot be
      // mistaken for a real radius.
      d.radius = c.Float("radius", -1.0f, 0.001f, kMaxExtent);
      if (d.radius <= 0) return std::nullopt;  // reported by the read
      d.size = Vector3(2.0f * d.radius);
      break;
    case ColliderShape::Capsule:
      d.radius = c.Float("radius", -1.0f, 0.001f, kMaxExtent);
      d.height = c.Float("height", -1.0f, 0.001f, kMaxExtent);
      // The axis is an index into size: 0 for x, 1 for y, 2 for z. Without the key the capsule
      // stands upright.
      d.direction = c.Has("direction") ? c.Int("direction", 1, 0, 2) : 1;
      if (d.radius <= 0 || d.height <= 0) return std::nullopt;
      d.height = std::max(d.height, 2.0f * d.radius);  // a capsule is at least its two caps
      // Both cross axes get the diameter, then the long axis is overwritten. Radius 0.5, height 2
      // and direction 2 give (1, 1, 2); a height of 0.6 was raised to 1 above, which gives (1, 1,
      // 1).
      d.size = Vector3(2.0f * d.radius);
      d.size[d.direction] = d.height;
      break;
  }
  return d;
}

// Tags other than the two reserved ones map to Prop, a weapon's included. LoadTemplate relies on
// this to tell whether a tag is reserved, not to find a template's kind.
TemplateKind KindFromTag(std::string_view tag) {
  if (tag == kTagKey) return TemplateKind::Key;
  if (tag == kTagSkinTrial) return TemplateKind::TrialSkin;
  return TemplateKind::Prop;
}

// Serves both a template without a layer and one whose layer is refused, so the result must itself
// be a level-object layer.
int DefaultLayer(TemplateKind kind) {
  switch (kind) {
    case TemplateKind::Weapon:
      return kLayerWeapon;
    case TemplateKind::Key:
    case TemplateKind::TrialSkin:
      return kLayerPickup;
    case TemplateKind::Prop:
      break;
  }
  return kLayerProp;
}

std::string_view DefaultTag(TemplateKind kind) {
  switch (kind) {
    case TemplateKind::Key:
      return kTagKey;
    case TemplateKind::TrialSkin:
      return kTagSkinTrial;
    default:
      return kTagUntagged;
  }
}

// The template's parts come in as baseParts because skins may reuse or recolour them. Bad values
// are reported and replaced, so a weapon record is always returned.
WeaponValues ReadWeapon(const JsonReader& w, const std::vector<ModelPart>& baseParts) {
  WeaponValues v;
  // A missing type reads as "Bullet"; an unknown name is reported and leaves the record's initial
  // type.
  const std::string typeName = w.String("type", "Bullet");
  if (auto type = WeaponTypeFromName(typeName)) {
    v.type = *type;
  } else {
    w.ReportField("type", fmt::format("is \"{}\", not one of {}", typeName, WeaponNameList()));
  }
  v.collectibleScore = w.Int("collectibleScore", 1, 0, 1000000);
  v.collectibleCoinsValue = w.Int("collectibleCoinsValue", 1, 0, 1000000);
  v.isBonusItem = w.Has("isBonusItem") ? w.Bool("isBonusItem", false) : false;
  v.bonusScore = w.Int("bonusScore", 1, 0, 1000000);
  v.minHoleSizeForMagnet = w.Has("minHoleSizeForMagnet") ? w.Float("minHoleSizeForMagnet", 0, 0, 100) : 0;
  if (w.Has("powerTextName")) v.powerTextName = w.String("powerTextName", v.powerTextName);
  v.battlePosition = OptionalVec3(w, "battlePosition", Vector3(0.0f));
  v.battleRotation = OptionalVec3(w, "battleRotation", Vector3(0.0f));
  if (w.Has("skins")) {
    for (const auto& s : BoundedArray(w, "skins", kMaxWeaponSkins)) {
      if (!s.IsObject()) {
        ReportSkippedEntry(s, "should be an object with a \"name\"");
        continue;
      }
      WeaponSkin skin;
      // The number counts the skins kept so far: an unnamed entry after one good skin becomes
      // "Skin1", even if a refused entry stood between them.
      skin.name = s.String("name", fmt::format("Skin{}", v.skins.size()));
      skin.powerPerk = s.Has("powerPerk") ? s.Float("powerPerk", 0, 0, 1000) : 0;
      // A skin's own parts win over colours, so with both given the colours are not read. With
      // neither, the skin looks like the template.
      if (s.Has("parts")) {
        skin.parts = ReadParts(s, "parts");
      } else if (s.Has("colors")) {
        skin.parts = Recolor(s, baseParts);
      } else {
        skin.parts = baseParts;
      }
      v.skins.push_back(std::move(skin));
    }
  }
  if (v.skins.empty()) v.skins.push_back({"Default", 0, baseParts});
  return v;
}

// Stands in when a template cannot be read. The unit box is raised by half its height, so its
// bottom rests at y = 0 and it stands on the floor like a normal prop.
ObjectTemplate FallbackTemplate(std::string_view name) {
  ObjectTemplate t;
  t.name = std::string(name);
  t.parts.push_back(
      {PrimitiveKind::Box, Vector3(0, 0.5f, 0), Vector3(0.0f), Vector3(1.0f), Color::FromHex(0x9A9A9A)});
  t.colliders.push_back(ColliderDesc{});
  return t;
}

// ---- patterns ---------------------------------------------------------------------------------

bool CentreOnFloor(float x, float z) {
  // Tests the centre alone, edges included, so a wide object may still overhang;
  // FootprintInsideFloor is the test that takes the size into account.
  return std::abs(x) <= kFloorWidth * 0.5f && std::abs(z) <= kFloorLength * 0.5f;
}

// The position of a placement: required, finite, over the floor and at a sensible height.
std::optional<Vector3> ReadPlacementPosition(const JsonReader& e) {
  if (!e.Has("position")) {
    ReportSkipped(e, "position", "is missing");
    return std::nullopt;
  }
  // NaN as the default sets an unreadable position apart from a real (0, 0, 0), which would
  // otherwise put the object at the centre of the level.
  const Vector3 p = e.Vec3("position", Vector3(std::numeric_limits<float>::quiet_NaN()));
  if (!Finite(p)) return std::nullopt;  // reported by the read
  if (!CentreOnFloor(p.x, p.z) || p.y < kMinPlacementHeight || p.y > kMaxPlacementHeight) {
    ReportSkipped(e, "position",
                  fmt::format("is ({}, {}, {}), off the {} x {} m floor or outside heights [{}, {}]", p.x,
                              p.y, p.z, kFloorWidth, kFloorLength, kMinPlacementHeight, kMaxPlacementHeight));
    return std::nullopt;
  }
  return p;
}

std::optional<Placement> ReadPlacement(const JsonReader& e, std::string_view defaultTemplate) {
  if (!e.IsObject()) {
    ReportSkippedEntry(e, "should be an object with a \"position\"");
    return std::nullopt;
  }
  Placement p;
  // An empty defaultTemplate makes the key required, as for objects. Keys and the trial skin pass
  // a default, which a "template" in the entry still overrides; an empty name is refused in either
  // case.
  if (defaultTemplate.empty() || e.Has("template")) {
    if (!e.Has("template")) {
      ReportSkipped(e, "template", "is missing");
      return std::nullopt;
    }
    p.templateName = e.String("template", "");
    if (p.templateName.empty()) {
      ReportSkipped(e, "template", "is not a template name");
      return std::nullopt;
    }
  } else {
    p.templateName = std::string(defaultTemplate);
  }
  auto position = ReadPlacementPosition(e);
  if (!position) return std::nullopt;
  p.position = *position;
  // Position decides whether the entry survives, so it is read first; rotation and scale have
  // defaults.
  p.rotation = OptionalVec3(e, "rotation", Vector3(0.0f));
  p.scale = OptionalScale(e, "scale");
  return p;
}

std::optional<WeaponPlacement> ReadWeaponPlacement(const JsonReader& e) {
  if (!e.IsObject()) {
    ReportSkippedEntry(e, "should be an object with a \"type\" and a \"position\"");
    return std::nullopt;
  }
  const std::string typeName = e.String("type", "");
  const auto type = WeaponTypeFromName(typeName);
  if (!type) {
    ReportSkipped(e, "type", fmt::format("is \"{}\", not one of {}", typeName, WeaponNameList()));
    return std::nullopt;
  }
  auto position = ReadPlacementPosition(e);
  if (!position) return std::nullopt;
  // Weapons carry no scale: Level::Spawn places them at scale 1.
  return WeaponPlacement{*type, *position, OptionalVec3(e, "rotation", Vector3(0.0f))};
}

std::string_view PatternName(std::string_view resourcePath) {
  // Cuts after the last slash, so "a/b/c" gives "c"; a path without a slash is returned whole. The
  // result is a view into the argument and must not outlive it.
  const auto slash = resourcePath.rfind('/');
  return slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1);
}

// The "template" object of a LevelData asset, or an invalid reader after logging why.
JsonReader AssetTemplate(const JsonDocument* doc, const std::string& source, std::string_view what,
                         std::string_view resourcePath) {
  // Callers test valid() on the result, which covers a missing document, a root of the wrong type
  // and an unusable "template" in one check.
  if (!doc) {
    engine::LogError("{} \"{}\" is unavailable; {}", what, resourcePath,
                     what == "Level pattern" ? "the level is empty" : "using the default");
    return JsonReader(nullptr, source);
  }
  JsonReader root(doc, source);
  if (!root.IsObject()) {
    engine::LogError("{}: should be an object with a \"template\" but is {}; using the default", source,
                     doc->type_name());
    return JsonReader(nullptr, source);
  }
  return root.Object("template");
}

}  // namespace

// ---- names ------------------------------------------------------------------------------------

std::string_view PrimitiveKindName(PrimitiveKind kind) { return kPrimitiveNames[static_cast<size_t>(kind)]; }
std::optional<PrimitiveKind> PrimitiveKindFromName(std::string_view name) {
  return EnumFromName<PrimitiveKind>(kPrimitiveNames, name);
}
std::string_view TemplateKindName(TemplateKind kind) { return kTemplateKindNames[static_cast<size_t>(kind)]; }
std::optional<TemplateKind> TemplateKindFromName(std::string_view name) {
  return EnumFromName<TemplateKind>(kTemplateKindNames, name);
}

// Index 3 gives "levelPatterns/Level_3", whose last part also becomes the pattern's name until the
// file sets one.
std::string LevelPatternPath(int index) { return "levelPatterns/Level_" + std::to_string(index); }

// ---- record helpers ---------------------------------------------------------------------------

std::vector<float> WeaponValues::SkinPowerPerks() const {
  // Same order and length as skins, so entry i belongs to skin i.
  std::vector<float> perks;
  perks.reserve(skins.size());
  for (const auto& s : skins) perks.push_back(s.powerPerk);
  return perks;
}

Vector2 ObjectTemplate::FootprintHalfExtents() const {
  Vector2 half(0.0f);
  for (const auto& c : colliders) {
    // Measured from the object's origin and mirrored to both sides, because the object turns about
    // that origin. A box 2 wide centred at x = 1 reaches from 0 to 2 and gives 2, not 1. The
    // vector's y holds the z extent.
    half.x = std::max(half.x, std::abs(c.center.x) + c.size.x * 0.5f);
    half.y = std::max(half.y, std::abs(c.center.z) + c.size.z * 0.5f);
  }
  return half;
}

float ObjectTemplate::Height() const {
  // Starting at 0 means height above the origin: no colliders, or colliders wholly below it, give
  // 0.
  float top = 0;
  for (const auto& c : colliders) top = std::max(top, c.center.y + c.size.y * 0.5f);
  return top;
}

size_t LevelPattern::WeaponCountOf(WeaponType type) const {
  return static_cast<size_t>(std::count_if(weapons.begin(), weapons.end(),
                                           [type](const WeaponPlacement& w) { return w.type == type; }));
}

bool FootprintInsideFloor(Vector2 halfExtents, float yawDegrees, float x, float z) {
  // Absolute sine and cosine make the bounds the same for turns either way. Half extents (2, 1)
  // turned by 90 degrees become (1, 2); at 45 degrees both are 3 x 0.707, about 2.12.
  const float yaw = yawDegrees * engine::math::kDeg2Rad;
  const float c = std::abs(std::cos(yaw));
  const float s = std::abs(std::sin(yaw));
  // Half size of the turned rectangle's axis-aligned bounds.
  const float hx = halfExtents.x * c + halfExtents.y * s;
  const float hz = halfExtents.x * s + halfExtents.y * c;
  constexpr float kSlack = 0.01f;  // centimetre rounding of hand-typed positions
  return std::abs(x) + hx <= kFloorWidth * 0.5f + kSlack && std::abs(z) + hz <= kFloorLength * 0.5f + kSlack;
}

// ---- loaders ----------------------------------------------------------------------------------

LevelPattern LoadLevelPatternAt(std::string_view resourcePath) {
  LevelPattern pattern;
  // Set before anything can fail, so an unreadable pattern still has a name for the logs.
  pattern.name = std::string(PatternName(resourcePath));
  const std::string source = SourceName(resourcePath);
  // Held in a local until the end, because the reader below is built on a plain pointer to this
  // document.
  const auto doc = engine::Resources::LoadJson(resourcePath);
  const JsonReader t = AssetTemplate(doc.get(), source, "Level pattern", resourcePath);
  if (!t.valid()) return pattern;

  if (t.Has("name")) pattern.name = t.String("name", pattern.name);
  if (t.Has("theme")) pattern.theme = t.String("theme", "");
  pattern.position = OptionalVec3(t, "position", Vector3(0.0f));
  if (t.Has("colors")) {
    const JsonReader c = t.Object("colors");
    if (c.valid()) {
      // Colours may be given in part: each missing one keeps the record's default. The pattern
      // counts as coloured once the object is usable, even if it is empty, and Level then
      // recolours everything.
      LevelColors colors;
      colors.groundColor = OptionalColor(c, "groundColor", colors.groundColor);
      colors.objectColor = OptionalColor(c, "objectColor", colors.objectColor);
      colors.obstacleColor = OptionalColor(c, "obstacleColor", colors.obstacleColor);
      colors.cameraColor = OptionalColor(c, "cameraColor", colors.cameraColor);
      pattern.colors = colors;
    }
  }
  if (t.Has("weapons"))
    for (const auto& e : BoundedArray(t, "weapons", kMaxPatternEntries))
      if (auto w = ReadWeaponPlacement(e)) pattern.weapons.push_back(*w);
  // These entries must name their template, as there is no default to fall back on.
  if (t.Has("objects"))
    for (const auto& e : BoundedArray(t, "objects", kMaxPatternEntries))
      if (auto p = ReadPlacement(e, "")) pattern.objects.push_back(std::move(*p));
  if (t.Has("keys"))
    for (const auto& e : BoundedArray(t, "keys", kMaxPatternEntries))
      if (auto p = ReadPlacement(e, kKeyTemplate)) pattern.keys.push_back(std::move(*p));
  if (t.Has("trialSkin")) {
    const JsonReader e = t.Object("trialSkin");
    if (e.valid())
      if (auto p = ReadPlacement(e, kTrialSkinTemplate)) pattern.trialSkin = std::move(*p);
  }
  // Says that the document was readable, not that every entry was good; a pattern with all entries
  // refused is loaded too.
  pattern.loaded = true;
  return pattern;
}

LevelPattern LoadLevelPattern(int index) {
  // No path is built for a negative index; the caller gets an empty pattern whose loaded flag was
  // not set.
  if (index < 0) {
    engine::LogError("Level pattern index {} is negative; the level is empty", index);
    LevelPattern empty;
    empty.name = "Level_" + std::to_string(index);
    return empty;
  }
  return LoadLevelPatternAt(LevelPatternPath(index));
}

// Needs no resource, so it works when the files cannot be read. It is marked loaded like a pattern
// from a file.
LevelPattern FallbackLevel0Pattern() {
  LevelPattern pattern;
  pattern.name = "Level_0";
  pattern.theme = "built-in first level";
  // In a line ahead of the hole's start, a short steer apart: the player learns to move.
  for (float x : {-3.0f, 0.0f, 3.0f})
    pattern.weapons.push_back(
        {WeaponType::Bullet, Vector3(x, 0.0f, kHoleStartPosition.z + 6.0f), Vector3(0.0f)});
  pattern.loaded = true;
  return pattern;
}

LevelPattern LoadBonusPattern() { return LoadLevelPatternAt(kBonusPatternPath); }

ObjectTemplate LoadTemplate(std::string_view name) {
  const std::string resourcePath = "templates/" + std::string(name);
  const std::string source = SourceName(resourcePath);
  // A slash would lead into another folder, while templates are single files directly under
  // "templates/". This is tested before the load, and the crate keeps the name that was asked for.
  if (name.empty() || name.find('/') != std::string_view::npos) {
    engine::LogError("Template name \"{}\" is not a plain name; using a plain crate", name);
    return FallbackTemplate(name);
  }
  const auto doc = engine::Resources::LoadJson(resourcePath);
  if (!doc) {
    engine::LogError("Template \"{}\" is unavailable; using a plain crate", name);
    return FallbackTemplate(name);
  }
  const JsonReader r(doc.get(), source);
  if (!r.IsObject()) {
    engine::LogError("{}: should be an object but is {}; using a plain crate", source, doc->type_name());
    return FallbackTemplate(name);
  }

  ObjectTemplate t;
  t.name = std::string(name);
  // A mismatch is only reported: the record keeps the requested name.
  if (r.Has("name") && r.String("name", name) != name)
    r.ReportField("name", fmt::format("is \"{}\" but the file names \"{}\"", r.String("name", name), name));

  const std::string kindName = r.String("kind", "prop");
  if (auto kind = TemplateKindFromName(kindName)) {
    t.kind = *kind;
  } else {
    r.ReportField("kind", fmt::format("is \"{}\", not one of {}", kindName, NameList(kTemplateKindNames)));
  }

  t.parts = ReadParts(r, "parts");
  // Only the look is borrowed from the crate; colliders, mass and the rest still come from this
  // file.
  if (t.parts.empty()) {
    r.ReportField("parts", "holds no usable part, so the object would be invisible");
    t.parts = FallbackTemplate(name).parts;
  }
  for (const auto& c : BoundedArray(r, "colliders", kMaxColliders))
    if (auto collider = ReadCollider(c)) t.colliders.push_back(*collider);
  // Decided after the loop, so it covers a missing list as well as one whose entries were all
  // refused.
  if (t.colliders.empty()) {
    r.ReportField("colliders", "holds no usable collider, so the hole could not take the object");
    t.colliders.push_back(ColliderDesc{});
  }
  t.mass = r.Float("mass", 1.0f, 0.01f, 100000.0f);
  t.startKinematic = r.Has("startKinematic") ? r.Bool("startKinematic", true) : true;

  // The range 0 to 31 is only the first check. Layer 10 passes it but is the swallowing layer, so
  // it is reported and replaced by the default of the kind.
  const int layer = r.Int("layer", DefaultLayer(t.kind), 0, 31);
  if (IsLevelObjectLayer(layer)) {
    t.layer = layer;
  } else {
    r.ReportField("layer", fmt::format("is {}; level objects live on layers 6, 9, 11 or 12", layer));
    t.layer = DefaultLayer(t.kind);
  }

  t.tag = std::string(DefaultTag(t.kind));
  if (r.Has("tag")) t.tag = r.String("tag", t.tag);
  // Kind and tag must agree in both directions. A key or trial skin is forced to its own tag, and
  // the branch after it takes those tags away from other kinds: a prop tagged as a key ends up
  // untagged.
  if ((t.kind == TemplateKind::Key || t.kind == TemplateKind::TrialSkin) && t.tag != DefaultTag(t.kind)) {
    r.ReportField("tag",
                  fmt::format("is \"{}\" but a {} must carry \"{}\"", t.tag, kindName, DefaultTag(t.kind)));
    t.tag = std::string(DefaultTag(t.kind));
  } else if (t.kind != TemplateKind::Key && t.kind != TemplateKind::TrialSkin &&
             KindFromTag(t.tag) != TemplateKind::Prop) {
    r.ReportField("tag", fmt::format("is \"{}\", which only a {} may carry", t.tag,
                                     TemplateKindName(KindFromTag(t.tag))));
    t.tag = std::string(kTagUntagged);
  }

  if (t.kind == TemplateKind::Weapon) {
    // Must follow the reading of parts, since skins copy them; if the crate's parts were filled in
    // above, the skins build on those.
    t.weapon = ReadWeapon(r.Object("weapon"), t.parts);
  } else if (r.Has("weapon")) {
    r.ReportField("weapon", fmt::format("is given on a {} template and is ignored", kindName));
  }
  if (t.kind == TemplateKind::TrialSkin) t.spawnPoint = OptionalVec3(r, "spawnPoint", t.spawnPoint);
  t.loaded = true;
  return t;
}

HoleSkin LoadHoleSkin(std::string_view name) {
  HoleSkin skin;
  skin.name = std::string(name);
  // White is set before the first early return, so a skin that fails to load still has a usable
  // rim and particles.
  skin.rimColor = Color::FromHex(0xFFFFFF);
  skin.particles.color = Color::FromHex(0xFFFFFF);
  const std::string resourcePath = "HoleSkins/" + std::string(name);
  if (name.empty() || name.find('/') != std::string_view::npos) {
    engine::LogError("Hole skin name \"{}\" is not a plain name; using a plain rim", name);
    return skin;
  }
  const auto doc = engine::Resources::LoadJson(resourcePath);
  const JsonReader t = AssetTemplate(doc.get(), SourceName(resourcePath), "Hole skin", resourcePath);
  if (!t.valid()) return skin;

  if (t.Has("name") && t.String("name", name) != name)
    t.ReportField("name", fmt::format("is \"{}\" but the file names \"{}\"", t.String("name", name), name));
  if (t.Has("pattern")) skin.pattern = t.String("pattern", skin.pattern);
  skin.rimColor = t.Color("rimColor", skin.rimColor);
  skin.fillColor = OptionalColor(t, "fillColor", skin.fillColor);
  if (t.Has("particles")) {
    const JsonReader p = t.Object("particles");
    // The rim colour is the default here, so it has to be read first. The other branch copies it
    // too, which makes particles match the rim unless the file says otherwise.
    skin.particles.color = OptionalColor(p, "color", skin.rimColor);
    if (p.Has("rate")) skin.particles.rate = p.Float("rate", skin.particles.rate, 0, 1000);
    if (p.Has("size")) skin.particles.size = p.Float("size", skin.particles.size, 0.001f, 1);
    if (p.Has("speed")) skin.particles.speed = p.Float("speed", skin.particles.speed, 0, 10);
  } else {
    skin.particles.color = skin.rimColor;
  }
  skin.parts = ReadParts(t, "parts");
  skin.loaded = true;
  return skin;
}

}  // namespace pitmaw
