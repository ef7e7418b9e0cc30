/*
 * Gives over-aligned game objects their storage and hands work that concerns more than one object
 * to the engine. Create and Find go through the current engine, while SetActive, Attach and the
 * layer notices use the engine the object was built with. A layer is stored first and announced
 * afterwards, so the engine is told once the new value is in place.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

namespace fen {

// The block is `align` longer; the object starts at the first aligned place past its start, at least a pointer in
// (the heap aligns blocks to more than a pointer), and the pointer just before it gives the block back.
void* GameObject::operator new(std::size_t size, std::align_val_t align) {
    const auto alignment = std::max(static_cast<std::size_t>(align), alignof(std::max_align_t));
    void* block = std::malloc(size + alignment);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    // For a block at 0x1010 and an alignment of 64, 0x1050 rounds down to 0x1040, and the block's
    // address is kept at 0x1038. The shift is at most the alignment, so the object still ends
    // inside the block.
    const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(block) + alignment) & ~(alignment - 1);
    static_cast<void**>(reinterpret_cast<void*>(at))[-1] = block;
    return reinterpret_cast<void*>(at);
}

void GameObject::operator delete(void* object, std::align_val_t) noexcept {
    if (object != nullptr) {
        std::free(static_cast<void**>(object)[-1]);
    }
}

// The transform takes this object while m_name and m_components are not yet built, so its
// constructor must not read them.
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
    // An object already on the layer is not announced, but its children are still visited, as
    // theirs may differ.
    if (m_layer != layer) {
        m_layer = layer;
        m_engine->ObjectLayerChanged(*this);
    }
    for (std::size_t i = 0; i < m_transform.ChildCount(); ++i) {
        m_transform.GetChild(i)->GetGameObject().SetLayerRecursively(layer);
    }
}

void GameObject::Reserve(std::size_t components, std::size_t children) {
    // Both counts come on top of what is there: 3 components and 2 more asked for reserve room for
    // 5.
    m_components.reserve(m_components.size() + components);
    m_transform.ReserveChildren(m_transform.ChildCount() + children);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    return m_engine->Attach(*this, std::move(component));
}

}  // namespace fen
