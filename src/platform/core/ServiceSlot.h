#pragma once
// One replaceable process-wide service: the one installed, or else its null form (made when first asked for);
// a reset of the process state puts the null form back. Every Install/Current pair of the game keeps its service
// here, so each has the same null form, reset and lifetime (never destroyed at static-destruction time). A service
// that has no null form (Null is void) is only ever asked for with Installed.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/ProcessState.h"

namespace fen {

// The name a slot's reset is registered under, given as a string literal.
template <std::size_t N>
struct SlotName {
    constexpr SlotName(const char (&text)[N]) { std::copy_n(text, N, m_text); }  // NOLINT(google-explicit-constructor)
    char m_text[N];
};

template <class T, class Null, SlotName Name, class Ptr = std::shared_ptr<T>>
class ServiceSlot {
  public:
    // The installed service, or the null form.
    static T& Get() {
        static_assert(!std::is_void_v<Null>, "a slot without a null form is asked with Installed");
        Ptr& held = Held();
        if (!held) {
            held = Ptr(new Null());
        }
        return *held;
    }
    // The installed service, or null; the null form is never made here.
    static T* Installed() { return Held().get(); }
    // Installs `service`; none puts the null form back.
    static void Install(Ptr service) { Held() = std::move(service); }

  private:
    static Ptr& Held() {
        static Ptr* const held = [] {
            auto* made = new Ptr();
            ProcessState::RegisterReset(Name.m_text, [made] { made->reset(); });
            return made;
        }();
        return *held;
    }
};

}  // namespace fen
