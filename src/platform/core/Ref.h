#pragma once
// Ref<T>: the only way to keep a scene object or component across frames. It tests false once its target has been
// removed (at the end of the frame in which it was destroyed, or at once after DestroyImmediate); until then it
// still gives the target, destroyed or not. It never dangles.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace fen {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* target)          // NOLINT(google-explicit-constructor)
        : m_target(target), m_life(target != nullptr ? static_cast<const Object*>(target)->Life() : nullptr) {}
    Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)

    // A handle to a derived type converts to a handle to its base.
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor)
        : m_target(other.m_target), m_life(other.m_life) {}

    // The target while it is alive, else null.
    T* Get() const { return (m_life && m_life->alive) ? m_target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    // The same target as another type, or an empty handle when it is not one.
    template <class U>
    Ref<U> Cast() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    void Reset() {
        m_target = nullptr;
        m_life.reset();
    }

    // Handles compare by what they give now: two handles to removed targets are equal (both null).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

  private:
    template <class U>
    friend class Ref;

    T* m_target = nullptr;
    std::shared_ptr<ObjectLife> m_life;
};

}  // namespace fen
