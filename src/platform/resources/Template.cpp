#include "platform/resources/Template.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/JsonFile.h"

namespace fen {
namespace {

using nlohmann::json;

bool IsVector3(const json& value) {
    if (!value.is_array() || value.size() != 3) {
        return false;
    }
    return std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); });
}

glm::vec3 ToVector3(const json& value) {
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

std::string CheckNode(const json& node, const std::string& where, int depth) {
    if (depth > kMaxNodeDepth) {
        return where + " lies deeper than " + std::to_string(kMaxNodeDepth) + " levels";
    }
    if (!node.is_object()) {
        return where + " is not an object";
    }
    auto name = node.find("name");
    if (name == node.end() || !name->is_string()) {
        return where + " has no \"name\" text";
    }
    std::string at = where + " \"" + name->get<std::string>() + "\"";
    if (auto active = node.find("active"); active != node.end() && !active->is_boolean()) {
        return at + ": \"active\" is not true or false";
    }
    if (auto layer = node.find("layer"); layer != node.end()) {
        if (layer->is_string()) {
            if (Layers::NameToLayer(layer->get<std::string>()) < 0) {
                return at + ": no layer is named \"" + layer->get<std::string>() + "\"";
            }
        } else if (!layer->is_number_integer() || layer->get<int>() < 0 || layer->get<int>() >= Layers::kCount) {
            return at + ": \"layer\" is neither a layer name nor 0..31";
        }
    }
    if (auto transform = node.find("transform"); transform != node.end()) {
        if (!transform->is_object()) {
            return at + ": \"transform\" is not an object";
        }
        for (const char* key : {"position", "rotation", "scale"}) {
            if (auto v = transform->find(key); v != transform->end() && !IsVector3(*v)) {
                return at + ": \"" + key + "\" is not three numbers";
            }
        }
    }
    if (auto components = node.find("components"); components != node.end()) {
        if (!components->is_array()) {
            return at + ": \"components\" is not a list";
        }
        for (const json& entry : *components) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                return at + ": a component has no \"type\" text";
            }
            if (auto enabled = entry.find("enabled"); enabled != entry.end() && !enabled->is_boolean()) {
                return at + ": \"enabled\" of " + entry["type"].get<std::string>() + " is not true or false";
            }
        }
    }
    if (auto children = node.find("children"); children != node.end()) {
        if (!children->is_array()) {
            return at + ": \"children\" is not a list";
        }
        for (const json& child : *children) {
            if (std::string problem = CheckNode(child, "a child of \"" + name->get<std::string>() + "\"", depth + 1);
                !problem.empty()) {
                return problem;
            }
        }
    }
    return {};
}

}  // namespace

std::string Template::Check(const json& node) {
    return CheckNode(node, "the root", 1);
}

namespace {

// The references asked for while one tree is built; builds may nest (a component that instantiates in ReadFields).
struct PendingReference {
    std::string path;
    std::function<void(GameObject*)> assign;
};
struct BuildContext {
    std::vector<PendingReference> references;
};
std::vector<BuildContext>& Builds() {
    static std::vector<BuildContext>* builds = new std::vector<BuildContext>();
    return *builds;
}

// inheritLayer: the tree is made under a parent, so nodes without a layer of their own take their parent's.
GameObject& BuildNodeAt(Engine& engine, const json& node, Transform* parent, const std::string& source, int depth,
                        bool inheritLayer) {
    GameObject& object = engine.CreateObject(node.value("name", std::string()));
    Transform& t = object.GetTransform();
    if (parent != nullptr) {
        t.SetParent(parent, false);
    }
    if (auto layer = node.find("layer"); layer != node.end()) {
        object.SetLayer(layer->is_string() ? Layers::NameToLayer(layer->get<std::string>()) : layer->get<int>());
    } else if (inheritLayer && parent != nullptr) {
        object.SetLayer(parent->GetGameObject().Layer());
    }
    if (auto transform = node.find("transform"); transform != node.end() && transform->is_object()) {
        if (auto v = transform->find("position"); v != transform->end() && IsVector3(*v)) {
            t.SetLocalPosition(ToVector3(*v));
        }
        if (auto v = transform->find("rotation"); v != transform->end() && IsVector3(*v)) {
            t.SetLocalEulerAngles(ToVector3(*v));
        }
        if (auto v = transform->find("scale"); v != transform->end() && IsVector3(*v)) {
            t.SetLocalScale(ToVector3(*v));
        }
    }
    if (auto components = node.find("components"); components != node.end() && components->is_array()) {
        for (const json& entry : *components) {
            std::string type = entry.value("type", std::string());
            Component* component = ComponentRegistry::Create(type, object);
            if (component == nullptr) {
                Log::Platform(LogLevel::Error, "Unknown component type '" + type + "' on " + object.Name() + " in " +
                                                   source + "; skipped");
                continue;
            }
            component->SetEnabled(entry.value("enabled", true));
            try {
                component->ReadFields(entry);
            } catch (const std::exception& error) {
                Log::Platform(LogLevel::Error, "Fields of " + type + " on " + object.Name() + " in " + source +
                                                   " could not be read: " + error.what());
            }
        }
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
        // Checked trees never reach the limit; an unchecked one is cut there rather than overflow the stack.
        if (depth >= kMaxNodeDepth && !children->empty()) {
            Log::Platform(LogLevel::Error, "Children of " + object.Name() + " in " + source + " lie deeper than " +
                                               std::to_string(kMaxNodeDepth) + " levels; skipped");
        } else {
            for (const json& child : *children) {
                BuildNodeAt(engine, child, &t, source, depth + 1, inheritLayer);
            }
        }
    }
    // Last, so that nothing below wakes on the way.
    object.SetActive(node.value("active", true));
    return object;
}

}  // namespace

void RequestObjectReference(const std::string& path, std::function<void(GameObject*)> assign) {
    if (Builds().empty()) {
        assign(nullptr);
        return;
    }
    Builds().back().references.push_back({path, std::move(assign)});
}

GameObject& BuildNode(Engine& engine, const json& node, Transform* parent, const std::string& source) {
    Builds().emplace_back();
    GameObject* root = nullptr;
    try {
        root = &BuildNodeAt(engine, node, parent, source, 1, parent != nullptr);
    } catch (...) {
        Builds().pop_back();
        throw;
    }
    // The whole tree exists now and nothing has woken: hand out what the components asked for.
    std::vector<PendingReference> references = std::move(Builds().back().references);
    Builds().pop_back();
    for (PendingReference& reference : references) {
        GameObject* target = nullptr;
        if (Transform* found = root->GetTransform().Find(reference.path)) {
            target = &found->GetGameObject();
        } else {
            Log::Platform(LogLevel::Error,
                          "No object at \"" + reference.path + "\" in " + source + "; the field stays empty");
        }
        reference.assign(target);
    }
    return *root;
}

GameObject* Instantiate(const Template& original, Transform* parent) {
    Engine& engine = Engine::Get();
    GameObject* root = nullptr;
    {
        ConstructionScope scope(engine);
        root = &BuildNode(engine, original.Root(), parent, original.Path());
        root->SetName(original.Name() + "(Clone)");
    }
    return root->IsAlive() ? root : nullptr;
}

GameObject* Instantiate(const Template& original, glm::vec3 position, glm::quat rotation) {
    Engine& engine = Engine::Get();
    GameObject* root = nullptr;
    {
        ConstructionScope scope(engine);
        root = &BuildNode(engine, original.Root(), nullptr, original.Path());
        root->SetName(original.Name() + "(Clone)");
        root->GetTransform().SetPosition(position);
        root->GetTransform().SetRotation(rotation);
    }
    return root->IsAlive() ? root : nullptr;
}

GameObject* Instantiate(const std::shared_ptr<const Template>& original, Transform* parent) {
    return original ? Instantiate(*original, parent) : nullptr;
}

GameObject* Instantiate(const std::shared_ptr<const Template>& original, glm::vec3 position, glm::quat rotation) {
    return original ? Instantiate(*original, position, rotation) : nullptr;
}

}  // namespace fen
