/*
 * Passes a component's requests on to its engine, reached through the owning object: enabling,
 * routines and the marks that take it out of an update pass. Most of these calls dereference the
 * object and so need the component to be attached; only the idle and empty-hook marks check for
 * that.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/core/Engine.h"

namespace fen {

Transform& Component::GetTransform() const {
    return m_object->GetTransform();
}

Engine& Component::GetEngine() const {
    return m_object->GetEngine();
}

const std::string& Component::Name() const {
    return m_object->Name();
}

void Component::SetEnabled(bool enabled) {
    GetEngine().SetComponentEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_object->ActiveInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return GetEngine().GetRoutines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    GetEngine().GetRoutines().Stop(handle);
}

void Component::StopCoroutine(std::string_view name) {
    GetEngine().GetRoutines().StopNamed(*this, name);
}

void Component::StopAllCoroutines() {
    GetEngine().GetRoutines().StopAll(*this);
}

std::string Component::TypeName() const {
    // Being polymorphic, *this yields the most derived type, not Component.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter; if it fails, the
    // mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

void Component::ReadFields(const nlohmann::json& fields) {
    (void)fields;
}

void Component::SetUpdateIdle(bool idle) {
    // Without an object there is no engine to tell, and the request is dropped, not kept for
    // later.
    if (m_object != nullptr) {
        m_object->m_engine->SetHookIdle(*this, kUpdateHook, idle);
    }
}

void Component::SetLateUpdateIdle(bool idle) {
    if (m_object != nullptr) {
        m_object->m_engine->SetHookIdle(*this, kLateUpdateHook, idle);
    }
}

void Component::MarkHookEmpty(std::uint8_t hook) {
    if (m_object != nullptr) {
        m_object->m_engine->MarkHookEmpty(*this, hook);
    }
}

}  // namespace fen
