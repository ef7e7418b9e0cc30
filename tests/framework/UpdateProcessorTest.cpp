/*
 * Checks how one shared UpdateProcessor keeps and runs its callbacks. Each test adds entries made
 * of two strings and a callback, calls MainUpdate for one pass and compares the recorded calls.
 * Removal passes nullptr as the callback, so the two strings alone pick the entry. The processor
 * is a process-wide instance, so SetUp must reset it or callbacks capturing a finished test's
 * locals would stay registered.
 */
#include "framework/Update/UpdateProcessor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class UpdateProcessorTest : public ::testing::Test {
  protected:
    void SetUp() override { fen::ProcessState::ResetAll(); }
};

TEST_F(UpdateProcessorTest, SameKeyIsRegisteredOnceAndRemovalOfAnUnknownOneChangesNothing) {
    std::vector<std::string> calls;
    auto& processor = UpdateProcessor::Instance();
    processor.AddUpdate({"HUD", "Tick", [&] { calls.push_back("a"); }});
    processor.AddUpdate({"HUD", "Tick", [&] { calls.push_back("b"); }});  // equal text form: same key
    processor.AddUpdate({"Map", "Tick", [&] { calls.push_back("c"); }});
    processor.DellUpdate({"Nobody", "Tick", nullptr});
    EXPECT_EQ(processor.Count(), 2u);
    processor.MainUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(UpdateProcessorTest, ChangesDuringAPassTakeEffectInTheNextOne) {
    std::vector<std::string> calls;
    auto& processor = UpdateProcessor::Instance();
    processor.AddUpdate({"A", "Run", [&] {
                             calls.push_back("A");
                             // B is removed while A runs, yet B still runs in this pass; the
                             // second pass then gives A, C.
                             processor.DellUpdate({"B", "Run", nullptr});
                             processor.AddUpdate({"C", "Run", [&] { calls.push_back("C"); }});
                         }});
    processor.AddUpdate({"B", "Run", [&] { calls.push_back("B"); }});
    processor.MainUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    calls.clear();
    processor.MainUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "C"}));
}

TEST_F(UpdateProcessorTest, AnErrorEndsThePassAndReachesTheCaller) {
    std::vector<std::string> calls;
    auto& processor = UpdateProcessor::Instance();
    processor.AddUpdate({"A", "Run", [] { throw std::runtime_error("bad"); }});
    processor.AddUpdate({"B", "Run", [&] { calls.push_back("B"); }});
    // A throws first, so B must not have run.
    EXPECT_THROW(processor.MainUpdate(), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
