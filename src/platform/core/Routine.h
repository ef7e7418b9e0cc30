#pragma once
// Routines: C++20 coroutines that start suspended. What a yielded value means is up to the driver
// (the co-task driver of the stages, or the engine's routine runner on objects).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace fen {

// Base of everything a routine can yield as an object: wait instructions, async operations, tasks, routines.
class Yieldable {
  public:
    virtual ~Yieldable() = default;
};

// The value a routine last yielded: nothing, a truth value, a number, or a shared object.
class YieldValue {
  public:
    enum class Kind : std::uint8_t { None, Bool, Int, Float, Object };

    YieldValue() = default;
    YieldValue(std::nullptr_t) {}                                         // NOLINT(google-explicit-constructor)
    YieldValue(bool value) : m_kind(Kind::Bool), m_int(value ? 1 : 0) {}  // NOLINT
    YieldValue(int value) : m_kind(Kind::Int), m_int(value) {}            // NOLINT
    YieldValue(float value) : m_kind(Kind::Float), m_float(value) {}      // NOLINT
    YieldValue(double value) : m_kind(Kind::Float), m_float(value) {}     // NOLINT

    template <class T>
    requires std::derived_from<T, Yieldable> YieldValue(std::shared_ptr<T> object)  // NOLINT
        : m_kind(object ? Kind::Object : Kind::None), m_object(std::move(object)) {}

    // A yieldable passed by value (a wait instruction, a routine) is moved into shared ownership.
    template <class T>
    requires std::derived_from<std::remove_cvref_t<T>, Yieldable> &&
        (!std::is_lvalue_reference_v<T>)YieldValue(T&& object)  // NOLINT
        : m_kind(Kind::Object), m_object(std::make_shared<std::remove_cvref_t<T>>(std::forward<T>(object))) {}

    Kind GetKind() const { return m_kind; }
    bool IsNone() const { return m_kind == Kind::None; }
    bool IsObject() const { return m_kind == Kind::Object; }
    bool AsBool() const { return m_kind == Kind::Bool && m_int != 0; }
    std::int64_t AsInt() const { return m_int; }
    double AsFloat() const { return m_float; }
    const std::shared_ptr<Yieldable>& Object() const { return m_object; }

    // The object as T, or null when it is none or of another type.
    template <class T>
    std::shared_ptr<T> As() const {
        return std::dynamic_pointer_cast<T>(m_object);
    }

  private:
    Kind m_kind = Kind::None;
    std::int64_t m_int = 0;
    double m_float = 0.0;
    std::shared_ptr<Yieldable> m_object;
};

// Raised for operations a routine does not support (reset).
class NotSupportedError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// A resumable computation. Nothing runs until the first MoveNext.
class Routine : public Yieldable {
  public:
    struct promise_type {
        YieldValue m_current;
        std::exception_ptr m_exception;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(YieldValue value) {
            m_current = std::move(value);
            return {};
        }
        void return_void() {}
        void unhandled_exception() { m_exception = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept
        : m_handle(std::exchange(other.m_handle, {})),
          m_name(std::move(other.m_name)),
          m_current(std::move(other.m_current)),
          m_ended(std::exchange(other.m_ended, true)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            m_handle = std::exchange(other.m_handle, {});
            m_name = std::move(other.m_name);
            m_current = std::move(other.m_current);
            m_ended = std::exchange(other.m_ended, true);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() override { Destroy(); }

    // Runs to the next yield: true when it yielded, false when it has ended (and on every later call).
    // An exception thrown by the body is rethrown here once; the routine has then ended.
    bool MoveNext() {
        if (m_ended || !m_handle) {
            return false;
        }
        m_handle.resume();
        promise_type& promise = m_handle.promise();
        if (promise.m_exception) {
            std::exception_ptr error = std::exchange(promise.m_exception, nullptr);
            m_ended = true;
            Destroy();
            std::rethrow_exception(error);
        }
        if (m_handle.done()) {
            m_ended = true;
            Destroy();
            return false;
        }
        m_current = std::move(promise.m_current);
        return true;
    }

    // The value yielded by the last step that yielded; nothing before the first step.
    const YieldValue& Current() const { return m_current; }

    bool Valid() const { return m_handle || m_ended; }
    bool Ended() const { return m_ended || !m_handle; }

    // A name for status texts and error lines.
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Routine&& Named(std::string name) && {
        m_name = std::move(name);
        return std::move(*this);
    }

    // Routines cannot restart from the beginning.
    [[noreturn]] void Reset() { throw NotSupportedError("Specified method is not supported."); }

  private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : m_handle(handle), m_ended(false) {}

    void Destroy() {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }

    std::coroutine_handle<promise_type> m_handle;
    std::string m_name;
    YieldValue m_current;
    bool m_ended = true;
};

}  // namespace fen
