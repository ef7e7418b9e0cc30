#include "framework/Message/MsgHandler.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace GameMessage {
namespace {

struct MailboxState {
    std::shared_ptr<IMsgHandler> _msgHandler;
    bool bErrAlarm = false;
};

MailboxState& State() {
    static MailboxState* state = [] {
        auto* s = new MailboxState();
        fen::ProcessState::RegisterReset("MsgHandler", [s] { *s = MailboxState(); });
        return s;
    }();
    return *state;
}

// True when a receiver is installed; logs the missing-receiver error once otherwise.
bool Receiver() {
    MailboxState& state = State();
    if (state._msgHandler) {
        return true;
    }
    if (!state.bErrAlarm) {
        fen::Log::Error("MSGH --- Handler is null!");
        state.bErrAlarm = true;
    }
    return false;
}

}  // namespace

void MsgHandler::SetMsgHandler(std::shared_ptr<IMsgHandler> msghandler) {
    State()._msgHandler = std::move(msghandler);
}

bool MsgHandler::HasHandler() {
    return State()._msgHandler != nullptr;
}

bool MsgHandler::Handle(const std::string& functionName, const Args& msg) {
    if (!Receiver()) {
        return false;
    }
    return State()._msgHandler->Handle(functionName, msg);
}

bool MsgHandler::HandleGetAny(const std::string& functionName, std::any& obj, const Args& msg,
                              const std::type_info& expected) {
    if (!Receiver()) {
        return false;
    }
    State()._msgHandler->HandleGet(functionName, obj, msg, expected);
    return true;
}

std::any MsgHandler::HandleReturnAny(const std::string& functionName, const Args& msg, const std::type_info& expected) {
    if (!Receiver()) {
        return {};
    }
    return State()._msgHandler->HandleReturn(functionName, msg, expected);
}

void MsgHandler::ResetForTests() {
    State() = MailboxState();
}

}  // namespace GameMessage
