#include "platform/resources/ComponentRegistry.h"

#include <map>

namespace fen {
namespace {

std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    static auto* factories = new std::map<std::string, ComponentRegistry::Factory, std::less<>>();
    return *factories;
}

}  // namespace

void ComponentRegistry::Register(std::string name, Factory factory) {
    Factories()[std::move(name)] = std::move(factory);
}

Component* ComponentRegistry::Create(std::string_view name, GameObject& object) {
    auto it = Factories().find(name);
    if (it == Factories().end() || !it->second) {
        return nullptr;
    }
    return &it->second(object);
}

bool ComponentRegistry::Has(std::string_view name) {
    return Factories().find(name) != Factories().end();
}

}  // namespace fen
