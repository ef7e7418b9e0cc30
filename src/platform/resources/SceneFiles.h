#pragma once
// The scenes under assets/Scenes/: BuildSettings.json ({"scenes": ["Logo", "Main", ...]}, index -> name) and one
// <Name>.json per scene ({"name": "...", "roots": [node, ...]}, nodes in the template form, names kept exactly).

#include <string>
#include <vector>

#include "platform/core/SceneManager.h"

namespace fen {

class Resources;

class SceneFiles : public SceneSource {
  public:
    explicit SceneFiles(Resources& resources) : m_resources(resources) {}
    // The build list; empty (logged when the file is there but unreadable) without BuildSettings.json.
    std::vector<std::string> BuildList() override;
    // Builds the scene's roots; false (logged) when its file is missing or not in the form.
    bool BuildScene(const std::string& name, Engine& engine) override;

  private:
    Resources& m_resources;
};

}  // namespace fen
