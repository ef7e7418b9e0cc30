// A replaceable service: its null form (or nothing, for a slot without one) until one is installed, and again after
// installing none or a reset.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/ProcessState.h"
#include "platform/core/ServiceSlot.h"

namespace fen::test {
namespace {

// Serves as both the interface and the null form: an answer of 0 means that no service is
// installed, 7 that Loud is.
class Greeter {
  public:
    // Services are deleted through a pointer to this base, which needs a virtual destructor.
    virtual ~Greeter() = default;
    virtual int Answer() const { return 0; }
};

class Loud : public Greeter {
  public:
    int Answer() const override { return 7; }
};

using Shared = ServiceSlot<Greeter, Greeter, "test.Greeter">;
using Owned = ServiceSlot<Greeter, Greeter, "test.OwnedGreeter", std::unique_ptr<Greeter>>;

// Runs the same sequence for shared and for sole ownership; Ptr is the pointer type that the slot
// keeps.
template <class Slot, class Ptr>
void CheckSlot() {
    Greeter& null = Slot::Get();
    EXPECT_EQ(null.Answer(), 0);
    EXPECT_EQ(&Slot::Get(), &null) << "the null form is made once";
    // The explicit construction is needed because neither smart pointer converts from a raw
    // pointer implicitly.
    Slot::Install(Ptr(new Loud()));
    EXPECT_EQ(Slot::Get().Answer(), 7);
    Slot::Install(nullptr);
    EXPECT_EQ(Slot::Get().Answer(), 0);
    Slot::Install(Ptr(new Loud()));
    // The reset reaches the slot without naming it, and the service installed just before is
    // dropped.
    ProcessState::ResetAll();
    EXPECT_EQ(Slot::Get().Answer(), 0);
}

TEST(ServiceSlot, GivesTheNullFormUntilAServiceIsInstalledAndAfterNoneOrAReset) {
    CheckSlot<Shared, std::shared_ptr<Greeter>>();
    CheckSlot<Owned, std::unique_ptr<Greeter>>();
}

// With void as the null form there is no object to fall back on, so the test asks Installed, whose
// pointer may be null.
TEST(ServiceSlot, WithoutANullFormGivesNothingUntilInstalledAndAfterAReset) {
    using Bare = ServiceSlot<Greeter, void, "test.BareGreeter", std::unique_ptr<Greeter>>;
    EXPECT_EQ(Bare::Installed(), nullptr);
    Bare::Install(std::make_unique<Loud>());
    ASSERT_NE(Bare::Installed(), nullptr);
    EXPECT_EQ(Bare::Installed()->Answer(), 7);
    ProcessState::ResetAll();
    EXPECT_EQ(Bare::Installed(), nullptr);
}

}  // namespace
}  // namespace fen::test
