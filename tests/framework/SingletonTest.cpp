/*
 * Creates singletons on demand and checks when they are made, in what order, and when they go.
 * Small managers write their names into a shared list from their constructors, and the tests
 * compare that list. An instance lasts until the process state is reset; a failed construction
 * leaves none behind, and an object built elsewhere can be taken over only while there is none.
 */
#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A plain global, so SetUp has to empty it itself; otherwise names from earlier tests would
// remain.
std::vector<std::string> g_made;

class FirstManager : public Singleton<FirstManager> {
    // The constructor is private, so the base can create the object only as a friend.
    friend class Singleton<FirstManager>;
    FirstManager() { g_made.push_back("First"); }

  public:
    int value = 0;
};

class SecondManager : public Singleton<SecondManager> {
    friend class Singleton<SecondManager>;
    // Touching another manager in the constructor makes that one first.
    SecondManager() {
        // This access finishes building FirstManager before "Second" is added, hence the order
        // First, Second.
        FirstManager::Instance().value = 7;
        g_made.push_back("Second");
    }
};

class BrokenManager : public Singleton<BrokenManager> {
    friend class Singleton<BrokenManager>;
    BrokenManager() { throw std::runtime_error("no table"); }
};

class InitializedManager : public Singleton<InitializedManager> {
    friend class Singleton<InitializedManager>;
    InitializedManager() = default;

  public:
    // No test calls this directly: the base is expected to find a public Initialize() and run it
    // when it makes the instance.
    bool Initialize() {
        ++initialized;
        return true;
    }
    int initialized = 0;
};

// Made apart (as a parse off the main thread makes a table's manager) and then adopted.
class AdoptedManager : public Singleton<AdoptedManager> {
    friend class Singleton<AdoptedManager>;
    AdoptedManager() { g_made.push_back("Adopted"); }

  public:
    static std::unique_ptr<AdoptedManager> MakeApart(int value) {
        // make_unique could not reach the private constructor, but a member function can. The
        // object is not yet the singleton; that takes Adopt().
        std::unique_ptr<AdoptedManager> made(new AdoptedManager());
        made->value = value;
        return made;
    }
    int value = 0;
};

class SingletonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fen::ProcessState::ResetAll();
        g_made.clear();
    }
};

TEST_F(SingletonTest, OneInstancePerTypeMadeOnFirstAccess) {
    EXPECT_FALSE(FirstManager::HasInstance());
    FirstManager& a = FirstManager::Instance();
    FirstManager& b = FirstManager::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(g_made, (std::vector<std::string>{"First"}));
}

TEST_F(SingletonTest, ConstructorReachingAnotherManagerMakesThatOneFirst) {
    SecondManager::Instance();
    EXPECT_EQ(g_made, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(FirstManager::Instance().value, 7);
}

TEST_F(SingletonTest, FailedConstructionIsRaisedWithTheCauseAndStoresNothing) {
    // The second round shows that a failure is not remembered: construction is tried again and
    // raises the same error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            BrokenManager::Instance();
            FAIL() << "expected an error";
        } catch (const SingletonError& error) {
            EXPECT_STREQ(error.what(),
                         "The singleton couldnt be constructed, check if BrokenManager has a default constructor");
            try {
                // Returns quietly when no cause is nested, which is why a FAIL() follows it.
                std::rethrow_if_nested(error);
                FAIL() << "expected a nested cause";
            } catch (const std::runtime_error& cause) {
                EXPECT_STREQ(cause.what(), "no table");
            }
        }
        EXPECT_FALSE(BrokenManager::HasInstance());
    }
}

TEST_F(SingletonTest, PublicInitializeIsCalledOnce) {
    InitializedManager::Instance();
    InitializedManager::Instance();
    EXPECT_EQ(InitializedManager::Instance().initialized, 1);
}

TEST_F(SingletonTest, TestResetGivesAFreshInstance) {
    FirstManager::Instance().value = 3;
    fen::ProcessState::ResetAll();
    EXPECT_EQ(FirstManager::Instance().value, 0);
}

TEST_F(SingletonTest, AManagerMadeApartIsAdoptedOnlyWhileThereIsNone) {
    std::unique_ptr<AdoptedManager> first = AdoptedManager::MakeApart(5);
    // The address is noted before ownership moves into Adopt(), to prove later that this very
    // object became the instance.
    const AdoptedManager* made = first.get();
    EXPECT_TRUE(AdoptedManager::Adopt(std::move(first)));
    EXPECT_EQ(&AdoptedManager::Instance(), made);
    EXPECT_EQ(AdoptedManager::Instance().value, 5);
    // One exists now: a second stays out and goes.
    EXPECT_FALSE(AdoptedManager::Adopt(AdoptedManager::MakeApart(9)));
    EXPECT_EQ(AdoptedManager::Instance().value, 5);
    // Reset with the others, then made afresh on access.
    fen::ProcessState::ResetAll();
    EXPECT_FALSE(AdoptedManager::HasInstance());
    // 0 is the member's initial value, so this is a new object and not the adopted one, which held
    // 5.
    EXPECT_EQ(AdoptedManager::Instance().value, 0);
}

}  // namespace
