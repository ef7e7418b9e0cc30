#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

namespace fen {

GameObject::GameObject(Engine& engine, std::string name, int scene)
    : m_engine(&engine), m_scene(scene), m_transform(*this, Life()), m_name(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) {
    return Engine::Get().CreateObject(std::move(name));
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    return Engine::Get().Find(nameOrPath);
}

void GameObject::SetActive(bool active) {
    m_engine->SetObjectActive(*this, active);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= Layers::kCount) {
        Log::Platform(LogLevel::Error, "Layer " + std::to_string(layer) + " is not 0..31 (object " + m_name + ")");
        return;
    }
    if (m_layer != layer) {
        m_layer = layer;
        m_engine->ObjectLayerChanged(*this);
    }
}

void GameObject::SetLayerRecursively(int layer) {
    if (layer < 0 || layer >= Layers::kCount) {
        Log::Platform(LogLevel::Error, "Layer " + std::to_string(layer) + " is not 0..31 (object " + m_name + ")");
        return;
    }
    if (m_layer != layer) {
        m_layer = layer;
        m_engine->ObjectLayerChanged(*this);
    }
    for (std::size_t i = 0; i < m_transform.ChildCount(); ++i) {
        m_transform.GetChild(i)->GetGameObject().SetLayerRecursively(layer);
    }
}

void GameObject::Reserve(std::size_t components, std::size_t children) {
    m_components.reserve(m_components.size() + components);
    m_transform.ReserveChildren(m_transform.ChildCount() + children);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    return m_engine->Attach(*this, std::move(component));
}

}  // namespace fen
