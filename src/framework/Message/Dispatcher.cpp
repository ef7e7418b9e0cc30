/*
 * Calls a handler's operation by name and turns failures into log lines and an empty or false
 * result. The public calls resolve the name through _GetMethodInfo, which asks the object's type,
 * or the given type when there is no object, and HandlerType::Find then searches that type and its
 * bases. The operation found is invoked with the object and the arguments inside a try block, so
 * what it throws does not reach the caller. The variants differ in what they accept as a result: a
 * bool, anything, or one expected type.
 */
#include "framework/Message/Dispatcher.h"

#include <exception>

#include "platform/core/Log.h"

namespace ORVO::Framework::Message {
namespace {

// Covers the case where neither an object nor a type was given and the lookup left the type null.
std::string TypeNameOf(const HandlerType* type) {
    return type != nullptr ? type->Name() : std::string("null");
}

}  // namespace

// Starts at the type itself and climbs through its bases, so a derived type's operation hides a
// base's of the same name. The pointer refers into that type's own table and lasts as long as the
// entry does.
const Operation* HandlerType::Find(const std::string& name) const {
    for (const HandlerType* type = this; type != nullptr; type = type->m_base) {
        auto found = type->m_ops.find(name);
        if (found != type->m_ops.end()) {
            return &found->second;
        }
    }
    return nullptr;
}

// The object's own type wins over typeHandler when both are given. cType is set even when the name
// is not found, so callers can name the type in their log line; it stays null only when both
// inputs are null.
const Operation* Dispatcher::_GetMethodInfo(IDispatchTarget* objHandler, const HandlerType* typeHandler,
                                            const std::string& functionName, const HandlerType*& cType) {
    cType = nullptr;
    if (objHandler != nullptr) {
        cType = &objHandler->DispatchType();
    } else if (typeHandler != nullptr) {
        cType = typeHandler;
    } else {
        fen::Log::Warning("MSGHANDLE Parameter null null!");
        return nullptr;
    }
    return cType->Find(functionName);
}

bool Dispatcher::DispatchDynamic(IDispatchTarget* objHandler, const std::string& functionName, const Args& Params) {
    return DispatchInternal(objHandler != nullptr ? &objHandler->DispatchType() : nullptr, objHandler, functionName,
                            Params);
}

// There is no object here, so the operation is invoked with a null target.
bool Dispatcher::DispatchStatic(const std::string& functionName, const HandlerType& handlerType, const Args& Params) {
    return DispatchInternal(&handlerType, nullptr, functionName, Params);
}

bool Dispatcher::DispatchInternal(const HandlerType* typeHandler, IDispatchTarget* objHandler,
                                  const std::string& functionName, const Args& Params) {
    const HandlerType* type = nullptr;
    const Operation* op = _GetMethodInfo(objHandler, typeHandler, functionName, type);
    if (op == nullptr) {
        // A null type means _GetMethodInfo has already logged a warning.
        if (type != nullptr) {
            fen::Log::Warning("MSGHANDLE --- Missing! Message Handler not found! typeHandlerName : " + type->Name() +
                              ", FunctionName : " + functionName);
        }
        return false;
    }
    try {
        // A void operation still runs, with its effects, but the caller gets false. False can
        // therefore also mean a missing operation, a wrong result type or an exception, not just a
        // handler that answered false.
        if (op->returnsVoid) {
            op->invoke(objHandler, Params);
            fen::Log::Warning("MSGHANDLE --- Invalid return type! {0}.{1} - function must return bool! Type : " +
                              type->Name() + ", Function : " + functionName);
            return false;
        }
        std::any result = op->invoke(objHandler, Params);
        // The pointer form of any_cast gives null unless the result holds exactly a bool. An int 1
        // is not converted: it leads to the throw below, which this function catches and logs
        // itself.
        if (const bool* value = std::any_cast<bool>(&result)) {
            return *value;
        }
        throw std::invalid_argument("Specified cast is not valid.");
    } catch (const std::exception& error) {
        fen::Log::Error("MSGHANDLE --- Invalid invoke! type : " + type->Name() + ", Function : " + functionName +
                        ", Ex : " + error.what());
    } catch (...) {
        fen::Log::Error("MSGHANDLE --- Invalid invoke! type : " + type->Name() + ", Function : " + functionName +
                        ", Ex : unknown error");
    }
    return false;
}

// Hands back whatever the operation returned without checking its type. An empty result stands for
// a missing or failed operation, but may also be the operation's own answer.
std::any Dispatcher::DispatchRefAny(IDispatchTarget* objHandler, const HandlerType* typeHandler,
                                    const std::string& functionName, const Args& Params) {
    const HandlerType* type = nullptr;
    const Operation* op = _GetMethodInfo(objHandler, typeHandler, functionName, type);
    if (op == nullptr) {
        fen::Log::Error("MSGHANDLE DispatchRef<T> --- Missing! Message Handler not found! Type : " + TypeNameOf(type) +
                        ", Func : " + functionName);
        return {};
    }
    try {
        return op->invoke(objHandler, Params);
    } catch (const NullReferenceError&) {
        fen::Log::Warning("MSGHANDLE DispatchRef<T> --- Invalid return type! : " + type->Name() +
                          ", FunctionName : " + functionName);
    } catch (const std::exception& error) {
        fen::Log::Error("MSGHANDLE DispatchRef<T> --- Invalid invoke! type! : " + type->Name() +
                        ", FunctionName : " + functionName + ", Ex : " + error.what());
    } catch (...) {
        fen::Log::Error("MSGHANDLE DispatchRef<T> --- Invalid invoke! type! : " + type->Name() +
                        ", FunctionName : " + functionName + ", Ex : unknown error");
    }
    return {};
}

std::any Dispatcher::DispatchReturnAny(IDispatchTarget* objHandler, const HandlerType* typeHandler,
                                       const std::string& functionName, const Args& Params,
                                       const std::type_info& expected) {
    const HandlerType* type = nullptr;
    const Operation* op = _GetMethodInfo(objHandler, typeHandler, functionName, type);
    if (op == nullptr) {
        fen::Log::Error("MSGHANDLE DispatchReturn<T> --- Missing! Message Handler not found!  : " + TypeNameOf(type) +
                        ", functionName : " + functionName);
        return {};
    }
    try {
        std::any result = op->invoke(objHandler, Params);
        // Checked before the type, so a void operation gives an empty result without an error
        // line.
        if (op->returnsVoid) {
            return {};
        }
        // The types have to match exactly: an int where a float is expected is refused. An empty
        // result reports the type void, so it is refused too unless void is expected.
        if (result.type() != expected) {
            throw std::invalid_argument("Specified cast is not valid.");
        }
        return result;
    } catch (const NullReferenceError&) {
        fen::Log::Warning("MSGHANDLE DispatchReturn<T> --- Invalid return type! : " + type->Name() +
                          ", FunctionName : " + functionName);
    } catch (const std::exception& error) {
        fen::Log::Error("MSGHANDLE DispatchReturn<T> --- Invalid invoke! type : " + type->Name() +
                        ", FunctionName : " + functionName + ", Ex : " + error.what());
    } catch (...) {
        fen::Log::Error("MSGHANDLE DispatchReturn<T> --- Invalid invoke! type : " + type->Name() +
                        ", FunctionName : " + functionName + ", Ex : unknown error");
    }
    return {};
}

}  // namespace ORVO::Framework::Message
