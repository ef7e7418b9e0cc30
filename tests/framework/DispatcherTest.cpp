/*
 * Calls methods by name through the dispatcher and checks both what comes back and what is logged.
 * A receiver class publishes a table of named methods; the dispatcher looks a name up there, runs
 * the method on an object or without one, and turns failures into default results and log lines.
 * The first test covers calls that must yield a bool, the second calls that ask for a given result
 * type. The last test puts the global message entry point in front of a handler, which passes its
 * calls on to the same dispatcher.
 */
#include "framework/Message/Dispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/Message/MsgHandler.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace ORVO::Framework::Message {
namespace {

struct Payload {
    int id = 0;
};

// Each method stands for one outcome the dispatcher has to deal with: a bool, no result, a result
// of another type, a shared object, or a throw.
class Receiver : public IDispatchTarget {
  public:
    bool Accept(int value) { return value > 0; }
    void Nothing() { ++calls; }
    int Number() { return 42; }
    std::shared_ptr<Payload> Make() { return std::make_shared<Payload>(Payload{5}); }
    bool Raise() { throw std::runtime_error("raised inside"); }
    // The typed calls report this error apart from the others: the tests expect "Invalid return
    // type!" for it, where other exceptions give "Invalid invoke!" with a cause.
    bool MissingObject() { throw NullReferenceError(); }
    // Raises something that is no standard exception.
    bool RaiseOdd() { throw 7; }
    static bool StaticYes() { return true; }

    // Hands out the same table that the static calls pass by hand, so both routes look names up in
    // one place.
    const HandlerType& DispatchType() const override { return Type(); }
    static const HandlerType& Type() {
        // The table is built once, on the first call, and is never deleted, so references to it
        // stay valid until the process ends.
        static const HandlerType* type = [] {
            auto* base = new HandlerType("ReceiverBase");
            // StaticYes is registered on the base table alone. Finding it through Receiver's table
            // therefore shows that a lookup goes on to the base.
            base->Static("StaticYes", &Receiver::StaticYes);
            auto* t = new HandlerType("Receiver", base);
            t->Method("Accept", &Receiver::Accept)
                .Method("Nothing", &Receiver::Nothing)
                .Method("Number", &Receiver::Number)
                .Method("Make", &Receiver::Make)
                .Method("Raise", &Receiver::Raise)
                .Method("MissingObject", &Receiver::MissingObject)
                .Method("RaiseOdd", &Receiver::RaiseOdd);
            return t;
        }();
        return *type;
    }
    // Lets a test see that Nothing() really ran, since that method returns no value to check.
    int calls = 0;
};

TEST(DispatcherTest, DispatchOutcomesAndTheirLogLines) {
    struct Case {
        std::string name;
        Args args;
        // True calls on an object; false passes only the type table, so a member function has
        // nothing to run on.
        bool dynamic;
        // False alone is ambiguous: Accept with -5 ran and answered false, while "accept" was not
        // found at all. The log line tells the two apart.
        bool result;
        // Empty means that the call must log nothing, not that the log goes unchecked.
        std::string line;
    };
    // Shared start of the lines for methods that were found but gave no usable bool; the method
    // name and the cause are added per row.
    const std::string invalidInvoke = "MSGHANDLE --- Invalid invoke! type : Receiver, Function : ";
    const Case cases[] = {
        {"Accept", {5}, true, true, ""},
        {"Accept", {-5}, true, false, ""},
        {"accept",
         {5},
         true,
         false,
         "MSGHANDLE --- Missing! Message Handler not found! typeHandlerName : Receiver, FunctionName : accept"},
        {"Nothing",
         {},
         true,
         false,
         "MSGHANDLE --- Invalid return type! {0}.{1} - function must return bool! Type : Receiver, Function : "
         "Nothing"},
        {"Number", {}, true, false, invalidInvoke + "Number, Ex : Specified cast is not valid."},
        {"Accept", {}, true, false, invalidInvoke + "Accept, Ex : Parameter count mismatch."},
        {"Raise", {}, true, false, invalidInvoke + "Raise, Ex : raised inside"},
        {"RaiseOdd", {}, true, false, invalidInvoke + "RaiseOdd, Ex : unknown error"},
        {"StaticYes", {}, true, true, ""},
        {"StaticYes", {}, false, true, ""},
        {"Accept", {5}, false, false, invalidInvoke + "Accept, Ex : Non-static method requires a target."},
    };
    for (const Case& c : cases) {
        // Capture and receiver are made anew for each row, so a line logged by one case cannot
        // satisfy or spoil the next.
        fen::ScopedLogCapture capture;
        Receiver receiver;
        bool result = c.dynamic ? Dispatcher::DispatchDynamic(&receiver, c.name, c.args)
                                : Dispatcher::DispatchStatic(c.name, Receiver::Type(), c.args);
        EXPECT_EQ(result, c.result) << c.name;
        if (c.line.empty()) {
            EXPECT_TRUE(capture->Records().empty()) << c.name;
        } else {
            EXPECT_TRUE(capture->Has(c.line))
                << c.name << " logged: " << (capture->Records().empty() ? "" : capture->Records()[0].text);
        }
    }
}

TEST(DispatcherTest, TypedResults) {
    Receiver receiver;
    {
        // The inner block ends this capture before the next one opens, so the demand for an empty
        // log covers just the calls made here.
        fen::ScopedLogCapture capture;
        EXPECT_EQ(Dispatcher::DispatchRef<std::shared_ptr<Payload>>(&receiver, nullptr, "Make", {})->id, 5);
        // DispatchRef answers a result of the wrong type with null and stays quiet. The same
        // mismatch through DispatchReturn further down also gives null, but logs the failed cast.
        EXPECT_EQ(Dispatcher::DispatchRef<std::shared_ptr<Payload>>(&receiver, nullptr, "Number", {}), nullptr);
        EXPECT_EQ(Dispatcher::DispatchReturn<int>(&receiver, nullptr, "Number", {}), 42);
        // A method without a result yields the default of the type asked for, here 0; the count
        // checked next shows that the call still took place.
        EXPECT_EQ(Dispatcher::DispatchReturn<int>(&receiver, nullptr, "Nothing", {}), 0);
        EXPECT_EQ(receiver.calls, 1);
        EXPECT_TRUE(capture->Records().empty());
    }
    fen::ScopedLogCapture capture;
    EXPECT_EQ(Dispatcher::DispatchReturn<std::shared_ptr<Payload>>(&receiver, nullptr, "Number", {}), nullptr);
    EXPECT_TRUE(capture->Has(
        "MSGHANDLE DispatchReturn<T> --- Invalid invoke! type : Receiver, FunctionName : Number, Ex : Specified cast "
        "is not valid."));
    Dispatcher::DispatchReturn<bool>(&receiver, nullptr, "MissingObject", {});
    EXPECT_TRUE(
        capture->Has("MSGHANDLE DispatchReturn<T> --- Invalid return type! : Receiver, FunctionName : "
                     "MissingObject"));
    Dispatcher::DispatchRef<bool>(&receiver, nullptr, "MissingObject", {});
    EXPECT_TRUE(
        capture->Has("MSGHANDLE DispatchRef<T> --- Invalid return type! : Receiver, FunctionName : MissingObject"));
    // Whatever the operation raises stays with the dispatcher.
    EXPECT_FALSE(Dispatcher::DispatchRef<bool>(&receiver, nullptr, "RaiseOdd", {}));
    EXPECT_TRUE(capture->Has(
        "MSGHANDLE DispatchRef<T> --- Invalid invoke! type! : Receiver, FunctionName : RaiseOdd, Ex : unknown error"));
    EXPECT_FALSE(Dispatcher::DispatchReturn<bool>(&receiver, nullptr, "RaiseOdd", {}));
    EXPECT_TRUE(
        capture->Has("MSGHANDLE DispatchReturn<T> --- Invalid invoke! type : Receiver, FunctionName : RaiseOdd, Ex : "
                     "unknown error"));
    // With neither an object nor a type there is no table to search, so two lines are expected:
    // the null parameter and a missing handler whose type reads "null".
    Dispatcher::DispatchRef<int>(nullptr, nullptr, "Number", {});
    EXPECT_TRUE(capture->Has("MSGHANDLE Parameter null null!"));
    EXPECT_TRUE(
        capture->Has("MSGHANDLE DispatchRef<T> --- Missing! Message Handler not found! Type : null, Func : "
                     "Number"));
    // A null object is accepted when a type is given, because the type is enough for the lookup.
    // It fails here only since no method is registered as Absent.
    Dispatcher::DispatchReturn<int>(nullptr, &Receiver::Type(), "Absent", {});
    EXPECT_TRUE(capture->Has(
        "MSGHANDLE DispatchReturn<T> --- Missing! Message Handler not found!  : Receiver, functionName : Absent"));
}

class ForwardingHandler : public GameMessage::IMsgHandler {
  public:
    bool Handle(const std::string& functionName, const Args& msg) override {
        return Dispatcher::DispatchDynamic(&receiver, functionName, msg);
    }
    // The type argument is left unused: whatever the method returned goes into obj, unlike
    // HandleReturn, which passes the expected type on to the dispatcher.
    void HandleGet(const std::string& functionName, std::any& obj, const Args& msg, const std::type_info&) override {
        obj = Dispatcher::DispatchRefAny(&receiver, nullptr, functionName, msg);
    }
    std::any HandleReturn(const std::string& functionName, const Args& msg, const std::type_info& expected) override {
        return Dispatcher::DispatchReturnAny(&receiver, nullptr, functionName, msg, expected);
    }
    Receiver receiver;
};

TEST(MsgHandlerTest, MissingReceiverIsReportedOnce) {
    // The count of one below needs a state with no handler set and no earlier report of it.
    fen::ProcessState::ResetAll();
    fen::ScopedLogCapture capture;
    EXPECT_FALSE(GameMessage::MsgHandler::Handle("Accept", {1}));
    EXPECT_FALSE(GameMessage::MsgHandler::Handle("Accept", {1}));
    // Without a handler the caller's own default, 9, comes back; once a handler is set, the same
    // call gives 42 from Number().
    EXPECT_EQ(GameMessage::MsgHandler::HandleGet<int>("Number", 9, {}), 9);
    // Three calls went without a handler, yet the line appears once: the report is not repeated
    // per call.
    EXPECT_EQ(capture->Count("MSGH --- Handler is null!"), 1u);

    GameMessage::MsgHandler::SetMsgHandler(std::make_shared<ForwardingHandler>());
    EXPECT_TRUE(GameMessage::MsgHandler::Handle("Accept", {1}));
    EXPECT_EQ(GameMessage::MsgHandler::HandleReturn<int>("Number", {}), 42);
    EXPECT_EQ(GameMessage::MsgHandler::HandleGet<int>("Number", 9, {}), 42);
}

}  // namespace
}  // namespace ORVO::Framework::Message
