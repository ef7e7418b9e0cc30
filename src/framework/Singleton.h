#pragma once
// Base of every manager: one instance per type, made on first access, alive until the process ends.
// A manager has one private parameterless constructor and befriends Singleton<T>; the rule is checked when the
// program is built.

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/ProcessState.h"

class SingletonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

template <class T>
class Singleton {
  public:
    // The one instance; made on the first access (its constructor runs inside that access).
    static T& Instance() {
        if (SingletonAllocator::ms_kInstance == nullptr) {
            SingletonAllocator::CreateInstance();
        }
        return *SingletonAllocator::ms_kInstance;
    }

    // True once the instance exists.
    static bool HasInstance() { return SingletonAllocator::ms_kInstance != nullptr; }

    // On the main thread, while there is no instance: `made` (filled elsewhere, such as by a parse on another
    // thread) becomes the instance, reset with the others. False, and `made` dropped, when one exists already.
    static bool Adopt(std::unique_ptr<T> made) {
        constexpr bool initializes = requires(T & t) {
            t.Initialize();
        };
        static_assert(!initializes, "an adopted manager must not need Initialize");
        if (SingletonAllocator::ms_kInstance != nullptr || made == nullptr) {
            return false;
        }
        SingletonAllocator::ms_kInstance = made.release();
        SingletonAllocator::RegisterReset();
        return true;
    }

  protected:
    Singleton() = default;
    ~Singleton() = default;

  public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

  private:
    // The instance is written here only.
    struct SingletonAllocator {
        static inline T* ms_kInstance = nullptr;

        static void CreateInstance() {
            static_assert(!std::is_default_constructible_v<T>,
                          "a manager must not have a public parameterless constructor");
            T* instance = nullptr;
            try {
                instance = new T();
            } catch (...) {
                std::throw_with_nested(SingletonError("The singleton couldnt be constructed, check if " + FullName() +
                                                      " has a default constructor"));
            }
            ms_kInstance = instance;
            Initialize();
            RegisterReset();
        }

        static void RegisterReset() {
            fen::ProcessState::RegisterReset(FullName(), [] {
                delete ms_kInstance;
                ms_kInstance = nullptr;
            });
        }

        // Calls a public `bool Initialize()` when the type has one.
        static bool Initialize() {
            if constexpr (requires(T & t) {
                              { t.Initialize() } -> std::convertible_to<bool>;
                          }) {
                return ms_kInstance->Initialize();
            } else {
                return true;
            }
        }

        // The type's namespace and name joined by points.
        static std::string FullName() {
            int status = 0;
            std::unique_ptr<char, void (*)(void*)> demangled(
                abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
            std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
            for (std::size_t at = name.find("(anonymous namespace)::"); at != std::string::npos;
                 at = name.find("(anonymous namespace)::")) {
                name.erase(at, 23);
            }
            std::string dotted;
            for (std::size_t i = 0; i < name.size(); ++i) {
                if (name.compare(i, 2, "::") == 0) {
                    dotted += '.';
                    ++i;
                } else {
                    dotted += name[i];
                }
            }
            return dotted;
        }
    };
};
