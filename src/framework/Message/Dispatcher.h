#pragma once
// Call-by-name dispatch: a message is an operation name plus argument values. Handler types list their callable
// operations in a registry (there is no reflection); every failure becomes a log line and a neutral result.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace ORVO::Framework::Message {

using Args = std::vector<std::any>;

// Raised by an operation for a missing object; the dispatcher reports it as an invalid return type.
class NullReferenceError : public std::runtime_error {
  public:
    NullReferenceError() : std::runtime_error("Object reference not set to an instance of an object.") {}
};

class IDispatchTarget;

// One callable operation: static or instance, with its result type.
struct Operation {
    bool isStatic = false;
    bool returnsVoid = false;
    // Calls the operation; `target` is null for a static call. Raises on a bad call.
    std::function<std::any(IDispatchTarget* target, const Args& args)> invoke;
};

// The public operations of one handler type, with the type it inherits from.
class HandlerType {
  public:
    explicit HandlerType(std::string name, const HandlerType* base = nullptr)
        : m_strName(std::move(name)), m_base(base) {}

    const std::string& Name() const { return m_strName; }
    // The operation of exactly this name, own or inherited, or null.
    const Operation* Find(const std::string& name) const;

    template <class C, class R, class... A>
    HandlerType& Method(const std::string& name, R (C::*fn)(A...)) {
        return AddInstance<C, R, A...>(name, [fn](C& c, A... a) -> R { return (c.*fn)(std::move(a)...); });
    }
    template <class C, class R, class... A>
    HandlerType& Method(const std::string& name, R (C::*fn)(A...) const) {
        return AddInstance<C, R, A...>(name, [fn](C& c, A... a) -> R { return (c.*fn)(std::move(a)...); });
    }
    template <class R, class... A>
    HandlerType& Static(const std::string& name, R (*fn)(A...)) {
        Operation op;
        op.isStatic = true;
        op.returnsVoid = std::is_void_v<R>;
        op.invoke = [fn](IDispatchTarget*, const Args& args) -> std::any {
            return CallWith<R, A...>(args, [fn](A... a) -> R { return fn(std::move(a)...); });
        };
        m_ops[name] = std::move(op);
        return *this;
    }

  private:
    template <class C, class R, class... A, class F>
    HandlerType& AddInstance(const std::string& name, F body);

    template <class R, class... A, class F>
    static std::any CallWith(const Args& args, F&& body) {
        if (args.size() != sizeof...(A)) {
            throw std::invalid_argument("Parameter count mismatch.");
        }
        return CallIndexed<R, A...>(args, std::forward<F>(body), std::index_sequence_for<A...>{});
    }
    template <class R, class... A, class F, std::size_t... I>
    static std::any CallIndexed(const Args& args, F&& body, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            body(ArgAs<std::decay_t<A>>(args[I])...);
            return {};
        } else {
            return std::any(body(ArgAs<std::decay_t<A>>(args[I])...));
        }
    }
    template <class T>
    static T ArgAs(const std::any& value) {
        if (const T* exact = std::any_cast<T>(&value)) {
            return *exact;
        }
        throw std::invalid_argument(std::string("Object of type '") + value.type().name() +
                                    "' cannot be converted to the parameter type.");
    }

    std::string m_strName;
    const HandlerType* m_base;
    std::map<std::string, Operation> m_ops;
};

// An object that can receive messages: it names its handler type.
class IDispatchTarget {
  public:
    virtual ~IDispatchTarget() = default;
    virtual const HandlerType& DispatchType() const = 0;
};

template <class C, class R, class... A, class F>
HandlerType& HandlerType::AddInstance(const std::string& name, F body) {
    Operation op;
    op.isStatic = false;
    op.returnsVoid = std::is_void_v<R>;
    op.invoke = [body](IDispatchTarget* target, const Args& args) -> std::any {
        if (target == nullptr) {
            throw std::invalid_argument("Non-static method requires a target.");
        }
        C* self = dynamic_cast<C*>(target);
        if (self == nullptr) {
            throw std::invalid_argument("Object does not match target type.");
        }
        return CallWith<R, A...>(args, [self, &body](A... a) -> R { return body(*self, std::move(a)...); });
    };
    m_ops[name] = std::move(op);
    return *this;
}

class Dispatcher {
  public:
    // Calls the named operation on the object; the result is the operation's truth value, false on any failure.
    static bool DispatchDynamic(IDispatchTarget* objHandler, const std::string& functionName, const Args& Params);
    // Calls the named operation of the type without an object.
    static bool DispatchStatic(const std::string& functionName, const HandlerType& handlerType, const Args& Params);

    // The operation's result when it is a T, else the default of T.
    template <class T>
    static T DispatchRef(IDispatchTarget* objHandler, const HandlerType* typeHandler, const std::string& functionName,
                         const Args& Params) {
        std::any result = DispatchRefAny(objHandler, typeHandler, functionName, Params);
        if (const T* value = std::any_cast<T>(&result)) {
            return *value;
        }
        return T{};
    }
    // As DispatchRef, but a result of another type is an invalid invoke.
    template <class T>
    static T DispatchReturn(IDispatchTarget* objHandler, const HandlerType* typeHandler,
                            const std::string& functionName, const Args& Params) {
        std::any result = DispatchReturnAny(objHandler, typeHandler, functionName, Params, typeid(T));
        if (const T* value = std::any_cast<T>(&result)) {
            return *value;
        }
        return T{};
    }

    static std::any DispatchRefAny(IDispatchTarget* objHandler, const HandlerType* typeHandler,
                                   const std::string& functionName, const Args& Params);
    static std::any DispatchReturnAny(IDispatchTarget* objHandler, const HandlerType* typeHandler,
                                      const std::string& functionName, const Args& Params,
                                      const std::type_info& expected);

  private:
    static const Operation* _GetMethodInfo(IDispatchTarget* objHandler, const HandlerType* typeHandler,
                                           const std::string& functionName, const HandlerType*& cType);
    static bool DispatchInternal(const HandlerType* typeHandler, IDispatchTarget* objHandler,
                                 const std::string& functionName, const Args& Params);
};

}  // namespace ORVO::Framework::Message
