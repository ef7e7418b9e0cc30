#pragma once
// The component types a template or scene file may name, by name ("AudioSource"). Registered once at start-up by
// the module or game code that defines them; registering a name again replaces its factory. Process-wide
// configuration, not state: nothing resets it.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"

namespace fen {

class ComponentRegistry {
  public:
    // Adds a component of the type to the object and returns it.
    using Factory = std::function<Component&(GameObject&)>;

    static void Register(std::string name, Factory factory);
    template <class T>
    requires std::derived_from<T, Component> && std::is_default_constructible_v<T>
    static void Register(std::string name) {
        Register(std::move(name), [](GameObject& object) -> Component& { return object.AddComponent<T>(); });
    }
    // Adds the named type to the object; null when the name is not registered.
    static Component* Create(std::string_view name, GameObject& object);
    // The name's factory, null when it is not registered. It stays valid, and registering the name again changes
    // what it makes.
    static const Factory* Find(std::string_view name);
    static bool Has(std::string_view name);
};

}  // namespace fen
