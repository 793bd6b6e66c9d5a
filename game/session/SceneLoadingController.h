#pragma once
// Replays or changes the scene through the empty scene "Empty", with an unload of unused assets
// in between, so nothing of the previous attempt stays in memory. One load at a time.
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace pitmaw {

class SceneLoadingController final : public engine::Component {
 public:
  static void LoadScene(const std::string& sceneName);
  [[nodiscard]] static bool IsLoading() { return m_isAlreadyLoading; }
  // The holder goes away when the load is done, or with everything else at shutdown.
  void OnDestroy() override { m_isAlreadyLoading = false; }

 private:
  engine::Routine Load(std::string sceneName);
  static inline bool m_isAlreadyLoading = false;
};

}  // namespace pitmaw
