#pragma once
// GameObject: a named node of a scene with an active flag, a layer, a Transform and components. Made only by the
// engine (GameObject::Create, a template, a scene); removed by Destroy at the end of a frame or by DestroyImmediate.

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace fen {

class Engine;

class GameObject : public Object {
  public:
    ~GameObject() override;
    // Its transform's lines make it over-aligned: placed by hand in a plain block, as the heap's aligned path costs
    // several times as much for each of the many objects a screen builds.
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* object, std::align_val_t align) noexcept;

    // A new active object at the top level of the active scene of the current engine.
    static GameObject& Create(std::string name);
    // The first object active in the hierarchy whose name is name, in creation order; null when none.
    // A path "A/B" finds an object B whose parent is named A (and so on up); a leading "/" anchors at the top.
    static GameObject* Find(std::string_view nameOrPath);

    Engine& GetEngine() const { return *m_engine; }
    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    bool ActiveSelf() const { return m_activeSelf; }
    // Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    // Sets the own flag; objects that become active wake (Awake, OnEnable), those that stop get OnDisable and
    // lose their routines.
    void SetActive(bool active);

    int Layer() const { return m_layer; }
    // Sets the layer (0..31) of this object only; other numbers are refused with a log line.
    void SetLayer(int layer);
    // Sets the layer of this object and every descendant.
    void SetLayerRecursively(int layer);

    // The handle of the scene the object belongs to.
    int SceneHandle() const { return m_scene; }

    // Adds a component, which wakes at once when the object is active in the hierarchy.
    template <class T, class... Args>
    requires std::derived_from<T, Component> T& AddComponent(Args&&... args);

    // The first component of type T (or derived) on this object; null when none.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // The nearest T on this object or an ancestor, inactive ones included.
    template <class T>
    T* GetComponentInParent() const;
    // Every T on this object and its descendants (depth first, children in order), inactive ones included.
    template <class T>
    std::vector<T*> GetComponentsInChildren() const;
    template <class T>
    T* GetComponentInChildren() const;

    // Every component in order of addition, those pending removal included.
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // Makes room at once for the components and children a builder is about to add, rather than growing by steps.
    void Reserve(std::size_t components, std::size_t children);

  private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class SceneManager;

    GameObject(Engine& engine, std::string name, int scene);
    Component& Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out) const;
    // The component as a T, or null.
    template <class T>
    static T* As(Component* component);
    // One address per looked-up type, so a cached answer is found without casting every component.
    template <class T>
    struct LookupKey {
        static constexpr char kId = 0;
    };
    // Called whenever a component is added, removed or dies: the first T may have changed.
    void ForgetLookups() {
        m_lookups.clear();
        m_stayListenersKnown = false;
    }

    struct Lookup {
        const void* key;
        void* found;  // the T* the scan gave, null included
    };

    // What the frame's passes read of every object shares its first cache line; the transform takes the next.
    Engine* m_engine;
    int m_scene;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyPending = false;
    bool m_constructing = false;  // part of a tree still being built (hooks wait)
    bool m_removing = false;      // its removal has begun
    // No component of it listens to lasting contacts; good until a component is added.
    bool m_staySilent = false;
    std::uint32_t m_componentsAdded = 0;
    Transform m_transform;
    std::string m_name;
    std::vector<std::unique_ptr<Component>> m_components;
    mutable std::vector<Lookup> m_lookups;  // GetComponent answers while the components stay as they are
    // The components that may listen to lasting contacts, in order, while the components stay as they are: one
    // whose type has no OnTriggerStay never listens again, and the contacts pass by it without touching it.
    std::vector<Component*> m_stayListeners;
    bool m_stayListenersKnown = false;
    std::size_t m_engineIndex = 0;
};

template <class T, class... Args>
requires std::derived_from<T, Component> T& GameObject::AddComponent(Args&&... args) {
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::As(Component* component) {
    if constexpr (!std::is_base_of_v<Component, T> || std::is_same_v<Component, T>) {
        return dynamic_cast<T*>(component);
    } else {
        // Whether a component is a T depends only on its own type, and a screen's scans ask it of thousands of
        // components of a dozen types: the answer is kept for the types last asked, and the cast made once each.
        struct Answer {
            const std::type_info* type;
            bool isT;
        };
        constexpr std::size_t kKept = 16;
        thread_local Answer answers[kKept] = {};
        thread_local std::size_t next = 0;
        const std::type_info* type = &typeid(*component);
        for (const Answer& answer : answers) {
            if (answer.type == type) {
                return answer.isT ? static_cast<T*>(component) : nullptr;
            }
        }
        T* found = dynamic_cast<T*>(component);
        answers[next] = Answer{type, found != nullptr};
        next = (next + 1) % kKept;
        return found;
    }
}

template <class T>
T* GameObject::GetComponent() const {
    const void* key = &LookupKey<T>::kId;
    for (std::size_t i = 0; i < m_lookups.size(); ++i) {
        if (m_lookups[i].key == key) {
            // A step to the front at each answer: the types asked for most are found first.
            if (i > 0) {
                std::swap(m_lookups[i], m_lookups[i - 1]);
                --i;
            }
            return static_cast<T*>(m_lookups[i].found);
        }
    }
    T* first = nullptr;
    for (const auto& component : m_components) {
        if (component->IsAlive()) {
            if (T* found = As<T>(component.get())) {
                first = found;
                break;
            }
        }
    }
    m_lookups.push_back(Lookup{key, first});
    return first;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& component : m_components) {
        if (component->IsAlive()) {
            if (T* found = As<T>(component.get())) {
                out.push_back(found);
            }
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &m_transform; t != nullptr; t = t->Parent()) {
        if (T* found = t->GetGameObject().GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out) const {
    for (const auto& component : m_components) {
        if (component->IsAlive()) {
            if (T* found = As<T>(component.get())) {
                out.push_back(found);
            }
        }
    }
    for (std::size_t i = 0; i < m_transform.ChildCount(); ++i) {
        m_transform.GetChild(i)->GetGameObject().CollectInChildren(out);
    }
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren() const {
    std::vector<T*> out;
    CollectInChildren(out);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (std::size_t i = 0; i < m_transform.ChildCount(); ++i) {
        if (T* found = m_transform.GetChild(i)->GetGameObject().GetComponentInChildren<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return m_object->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInParent() const {
    return m_object->GetComponentInParent<T>();
}

template <class T>
T* Component::GetComponentInChildren() const {
    return m_object->GetComponentInChildren<T>();
}

template <class T>
std::vector<T*> Component::GetComponentsInChildren() const {
    return m_object->GetComponentsInChildren<T>();
}

}  // namespace fen
