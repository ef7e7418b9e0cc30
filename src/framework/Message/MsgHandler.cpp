/*
 * Passes each message on to the one installed receiver and gives a neutral answer when there is
 * none: false, or an empty std::any. The sending calls fetch the receiver through one shared
 * helper, which logs its absence once and then stays quiet until the alarm flag is reset.
 * HasHandler asks the slot directly, so a mere query neither logs nor uses up that one line.
 */
#include "framework/Message/MsgHandler.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/ServiceSlot.h"

namespace GameMessage {
namespace {

// The receiver has no null form: without one a message is refused, and the first refusal is logged.
using ReceiverSlot = fen::ServiceSlot<IMsgHandler, void, "MsgHandler">;

// The flag is allocated on first use and not freed, so the pointer held by the reset callback
// stays valid. Registration sits inside the static's initializer and therefore runs once.
bool& Alarmed() {
    static bool* alarmed = [] {
        auto* flag = new bool(false);
        fen::ProcessState::RegisterReset("MsgHandler.alarm", [flag] { *flag = false; });
        return flag;
    }();
    return *alarmed;
}

// The installed receiver; null, logging the missing-receiver error once, when there is none.
IMsgHandler* Receiver() {
    if (IMsgHandler* receiver = ReceiverSlot::Installed()) {
        return receiver;
    }
    if (!Alarmed()) {
        fen::Log::Error("MSGH --- Handler is null!");
        Alarmed() = true;
    }
    return nullptr;
}

}  // namespace

void MsgHandler::SetMsgHandler(std::shared_ptr<IMsgHandler> msghandler) {
    ReceiverSlot::Install(std::move(msghandler));
}

bool MsgHandler::HasHandler() {
    return ReceiverSlot::Installed() != nullptr;
}

bool MsgHandler::Handle(const std::string& functionName, const Args& msg) {
    IMsgHandler* receiver = Receiver();
    return receiver != nullptr && receiver->Handle(functionName, msg);
}

bool MsgHandler::HandleGetAny(const std::string& functionName, std::any& obj, const Args& msg,
                              const std::type_info& expected) {
    IMsgHandler* receiver = Receiver();
    if (receiver == nullptr) {
        return false;
    }
    // True means only that a receiver was asked. After a failed operation obj still holds the
    // caller's value, which the typed wrapper then returns.
    receiver->HandleGet(functionName, obj, msg, expected);
    return true;
}

std::any MsgHandler::HandleReturnAny(const std::string& functionName, const Args& msg, const std::type_info& expected) {
    IMsgHandler* receiver = Receiver();
    if (receiver == nullptr) {
        return {};
    }
    return receiver->HandleReturn(functionName, msg, expected);
}

void MsgHandler::ResetForTests() {
    ReceiverSlot::Install(nullptr);
    Alarmed() = false;
}

}  // namespace GameMessage
