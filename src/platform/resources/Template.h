#pragma once
// A template: a JSON node tree (.json) that Instantiate copies into the scene, kept compiled (TemplateForm). Node form:
//   {"name": "Bow", "active": true, "layer": "Default",
//    "transform": {"position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z]},
//    "components": [{"type": "AudioSource", "enabled": true, ...its own fields}], "children": [node, ...]}
// Every key but "name" is optional. When a template is made under a parent, its nodes without a "layer" take their
// parent's (a row made from a layout joins its list's layer); otherwise such nodes are on layer 0. A template is
// checked when it loads; one that breaks this form, nests deeper than kMaxNodeDepth levels or exceeds kMaxJsonFileBytes
// does not load.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/resources/Asset.h"
#include "platform/resources/ComponentRegistry.h"

namespace fen {

class Engine;
class GameObject;
class Transform;

// A node tree in the template form, laid out to be built: the nodes in the order they are made (each node followed
// by its subtree), the values that the builder reads taken out of the JSON once, and each component's entry kept
// whole for its ReadFields, its fields listed where the form is compiled (see ListedFields).
// A field name's bit in a 64-bit mask of an entry's names: a look-up of a name whose bit is clear in the mask need
// not walk the entry (most fields a component reads are absent from its entry).
constexpr std::uint64_t FieldNameBit(std::string_view name) {
    if (name.empty()) {
        return 1;
    }
    const auto first = static_cast<unsigned char>(name.front());
    const auto last = static_cast<unsigned char>(name.back());
    return std::uint64_t{1} << ((name.size() * 7 + first * 3 + last) & 63);
}

struct TemplateForm {
    using FieldList = std::vector<std::pair<std::string_view, const nlohmann::json*>>;
    struct Component {
        std::string type;
        bool enabled = true;
        nlohmann::json entry;
        FieldList fields;             // into entry, in its order
        std::uint64_t fieldMask = 0;  // the FieldNameBit of each listed name

        Component() = default;
        // A copy lists its own entry's fields; a move keeps the list, whose values stay where they are.
        Component(const Component& other);
        Component& operator=(const Component& other);
        Component(Component&&) noexcept = default;
        Component& operator=(Component&&) noexcept = default;
        bool operator==(const Component& other) const {
            return type == other.type && enabled == other.enabled && entry == other.entry;
        }
        void ListFields();
    };
    struct Node {
        std::string name;
        int layer = -1;  // none given
        bool active = true;
        bool hasPosition = false;
        bool hasRotation = false;
        bool hasScale = false;
        glm::vec3 position{0.0f};
        glm::vec3 rotation{0.0f};  // Euler degrees
        glm::vec3 scale{1.0f};
        std::uint32_t firstComponent = 0;
        std::uint32_t componentCount = 0;
        std::uint32_t childCount = 0;
        std::uint32_t subtreeSize = 1;  // this node and all below it
        bool operator==(const Node&) const = default;
    };

    // root must pass Template::Check; its component entries are moved out of it.
    static TemplateForm Compile(nlohmann::json&& root);

    std::vector<Node> nodes;
    std::vector<Component> components;
    bool operator==(const TemplateForm&) const = default;
};

class Template : public Asset {
  public:
    // A tree in the form is compiled; any other is kept as it is and built as BuildNode builds unchecked trees.
    Template(std::string path, nlohmann::json root);
    Template(std::string path, TemplateForm form);

    // The root node's name.
    std::string Name() const;
    // Null for a tree kept out of form.
    const TemplateForm* Form() const { return m_compiled ? &m_form : nullptr; }

    // Builds the tree as BuildNode does (inside the caller's construction scope; nothing wakes here), the file's
    // path naming it in log lines.
    GameObject& Build(Engine& engine, Transform* parent) const;

    // "" when node (and everything below it) has the template form, else what is wrong with it.
    static std::string Check(const nlohmann::json& node);

  private:
    TemplateForm m_form;
    bool m_compiled = false;
    nlohmann::json m_unchecked;
    // The component types' factories, found at the first build (the engine's thread only); a type not registered
    // then is looked for again at the next one.
    mutable std::vector<const ComponentRegistry::Factory*> m_factories;
};

// The fields of the component entry a template build is reading on this thread, listed once for the template so
// that reading them walks no tree; null for any other entry. mask, when given, takes their names' FieldNameBit.
const std::vector<std::pair<std::string_view, const nlohmann::json*>>* ListedFields(const nlohmann::json& entry,
                                                                                    std::uint64_t* mask = nullptr);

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
