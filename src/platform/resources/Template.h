#pragma once
// A template: a parsed JSON object tree (.json) that Instantiate copies into the scene. Node form:
//   {"name": "Bow", "active": true, "layer": "Default",
//    "transform": {"position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z]},
//    "components": [{"type": "AudioSource", "enabled": true, ...its own fields}], "children": [node, ...]}
// Every key but "name" is optional. When a template is made under a parent, its nodes without a "layer" take their
// parent's (a row made from a layout joins its list's layer); otherwise such nodes are on layer 0. A template is
// checked when it loads; one that breaks this form, nests deeper than kMaxNodeDepth levels or exceeds kMaxJsonFileBytes
// does not load.

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/resources/Asset.h"

namespace fen {

class Engine;
class GameObject;
class Transform;

class Template : public Asset {
  public:
    Template(std::string path, nlohmann::json root) : Asset(std::move(path)), m_root(std::move(root)) {}

    const nlohmann::json& Root() const { return m_root; }
    // The root node's name.
    std::string Name() const { return m_root.value("name", std::string()); }

    // "" when node (and everything below it) has the template form, else what is wrong with it.
    static std::string Check(const nlohmann::json& node);

  private:
    nlohmann::json m_root;
};

// Builds a node tree in the engine (inside the caller's construction scope; nothing wakes here). Components whose
// type is not registered are logged and skipped, and so are nodes below kMaxNodeDepth levels; source names the
// file in log lines.
GameObject& BuildNode(Engine& engine, const nlohmann::json& node, Transform* parent, const std::string& source);

// Asks, from a component's ReadFields during a build, for the object at path from the root of the tree being built
// ("ROOT/ScrollView"); assign gets it once the whole tree exists and before anything wakes, or null (with a
// "PLATFORM, " error naming the file and the path) when nothing is there. Outside a build it is assigned null at once.
void RequestObjectReference(const std::string& path, std::function<void(GameObject*)> assign);

// A copy of the template in the active scene, its root named "<name>(Clone)", under parent with the template's
// values as local ones. Every active component has woken (Awake, OnEnable) when it returns.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
// The same at a world position and rotation, at the top level.
GameObject* Instantiate(const Template& original, glm::vec3 position, glm::quat rotation);
// Null-safe forms: no template gives no object.
GameObject* Instantiate(const std::shared_ptr<const Template>& original, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<const Template>& original, glm::vec3 position, glm::quat rotation);

}  // namespace fen
