/*
 * Keeps one process-wide map from component name to factory: registering writes it, and creating a
 * component looks its factory up and calls it on the object.
 */
#include "platform/resources/ComponentRegistry.h"

#include <map>

namespace fen {
namespace {

std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    // Never freed, so a lookup made during static destruction still finds the map.
    static auto* factories = new std::map<std::string, ComponentRegistry::Factory, std::less<>>();
    return *factories;
}

}  // namespace

void ComponentRegistry::Register(std::string name, Factory factory) {
    Factories()[std::move(name)] = std::move(factory);
}

Component* ComponentRegistry::Create(std::string_view name, GameObject& object) {
    const Factory* factory = Find(name);
    return factory != nullptr ? &(*factory)(object) : nullptr;
}

const ComponentRegistry::Factory* ComponentRegistry::Find(std::string_view name) {
    auto it = Factories().find(name);
    // An empty std::function also gives null, so Create never calls one.
    return it == Factories().end() || !it->second ? nullptr : &it->second;
}

bool ComponentRegistry::Has(std::string_view name) {
    return Factories().find(name) != Factories().end();
}

}  // namespace fen
