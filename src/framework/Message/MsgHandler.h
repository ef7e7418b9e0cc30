#pragma once
// The process-wide mailbox with one installed receiver.

#include <any>
#include <memory>
#include <string>
#include <typeinfo>

#include "framework/Message/Dispatcher.h"

namespace GameMessage {

using ORVO::Framework::Message::Args;

// A receiver of messages. The typed operations of a receiver pass their values as std::any.
class IMsgHandler {
  public:
    virtual ~IMsgHandler() = default;
    virtual bool Handle(const std::string& functionName, const Args& msg) = 0;
    // Sets `obj` to the result of the named operation; `obj` stays as it was on failure.
    virtual void HandleGet(const std::string& functionName, std::any& obj, const Args& msg,
                           const std::type_info& expected) = 0;
    virtual std::any HandleReturn(const std::string& functionName, const Args& msg, const std::type_info& expected) = 0;
};

class MsgHandler {
  public:
    // Installs or replaces the receiver.
    static void SetMsgHandler(std::shared_ptr<IMsgHandler> msghandler);
    static bool HasHandler();

    static bool Handle(const std::string& functionName, const Args& msg);

    template <class T>
    static T HandleGet(const std::string& functionName, T obj, const Args& msg) {
        std::any value = obj;
        if (!HandleGetAny(functionName, value, msg, typeid(T))) {
            return obj;
        }
        if (const T* result = std::any_cast<T>(&value)) {
            return *result;
        }
        return T{};
    }

    template <class T>
    static T HandleReturn(const std::string& functionName, const Args& msg) {
        std::any value = HandleReturnAny(functionName, msg, typeid(T));
        if (const T* result = std::any_cast<T>(&value)) {
            return *result;
        }
        return T{};
    }

    // Test-only: no receiver, alarm not yet raised.
    static void ResetForTests();

  private:
    static bool HandleGetAny(const std::string& functionName, std::any& obj, const Args& msg,
                             const std::type_info& expected);
    static std::any HandleReturnAny(const std::string& functionName, const Args& msg, const std::type_info& expected);
};

}  // namespace GameMessage
