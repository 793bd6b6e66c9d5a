#pragma once
// Everything the end phase builds by name: the run's layers, the eleven pooled projectiles
// (Projectiles.h), the enemy and enemy-group templates (EnemyGroups.h) and the path section
// (RunPath.h). The game scene's
// builder calls this once per scene; the templates are registered the first time (and again
// after engine::Prefabs::Clear), the layers set every time.
namespace pitmaw {

void RegisterRunTemplates();

}  // namespace pitmaw
