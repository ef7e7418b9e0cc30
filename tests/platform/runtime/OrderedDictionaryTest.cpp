/*
 * Checks the order in which OrderedDictionary enumerates its entries, and the results of its
 * lookups and edits. Expected order follows a slot array: a removal leaves a hole, a later
 * insertion fills the hole made last, and new slots are appended only when no hole is left. Short
 * scripted scenarios pin the single rules. A seeded random run then compares the dictionary with a
 * plain slot model after long mixes of adds and removals.
 */
#include "platform/runtime/OrderedDictionary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Random.h"

namespace fen {
namespace {

using Dictionary = OrderedDictionary<std::string, int>;

// Walks the dictionary in its own order and renders entries as "key=value", so one vector
// comparison covers position, key and value together.
std::vector<std::string> Order(const Dictionary& dictionary) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : dictionary) {
        keys.push_back(key + "=" + std::to_string(value));
    }
    return keys;
}

// One scenario: operations as text ("+key", "-key", "=key" for Set, "clear") and the expected order.
struct Scenario {
    const char* name;
    std::vector<std::string> operations;
    std::vector<std::string> expected;
};

// Each scenario runs on a new dictionary, and the value stored by an operation is its index in the
// list. In "+a +b +c +d -b +e", the removal is operation 4 and e is operation 5, so "e=5" must
// stand in b's old second position. The values thus tell which operation wrote an entry.
TEST(OrderedDictionaryTest, EnumerationOrderScenarios) {
    const std::vector<Scenario> scenarios = {
        {"insertion order", {"+a", "+b", "+c"}, {"a=0", "b=1", "c=2"}},
        {"added after a removal takes its place", {"+a", "+b", "+c", "+d", "-b", "+e"}, {"a=0", "e=5", "c=2", "d=3"}},
        {"most recent removal is reused first",
         {"+a", "+b", "+c", "+d", "-b", "-d", "+e", "+f"},
         {"a=0", "f=7", "c=2", "e=6"}},
        {"re-added key goes back to its old slot", {"+a", "+b", "+c", "-a", "+a"}, {"a=4", "b=1", "c=2"}},
        {"free slots used before the end", {"+a", "+b", "-a", "-b", "+c", "+d", "+e"}, {"d=5", "c=4", "e=6"}},
        {"set keeps the position", {"+a", "+b", "+c", "=a"}, {"a=3", "b=1", "c=2"}},
        {"set of a new key reuses a slot", {"+a", "+b", "-a", "=c"}, {"c=3", "b=1"}},
        {"clear starts afresh", {"+a", "+b", "-a", "clear", "+c", "+d"}, {"c=4", "d=5"}},
        {"duplicate add changes nothing", {"+a", "+b", "+a"}, {"a=0", "b=1"}},
        {"removing a missing key frees nothing", {"+a", "-z", "+b"}, {"a=0", "b=2"}},
    };
    for (const auto& scenario : scenarios) {
        Dictionary dictionary;
        for (std::size_t i = 0; i < scenario.operations.size(); ++i) {
            const std::string& op = scenario.operations[i];
            // Operations that store nothing use up an index too: after "+a", "-z", "+b" the value
            // of b is 2, not 1.
            const int value = static_cast<int>(i);
            // Tested before the prefixes because the last branch takes all other text as a Set and
            // drops its first character, which would turn "clear" into the key "lear".
            if (op == "clear") {
                dictionary.Clear();
            } else if (op[0] == '+') {
                dictionary.Add(op.substr(1), value);
            } else if (op[0] == '-') {
                dictionary.Remove(op.substr(1));
            } else {
                dictionary.Set(op.substr(1), value);
            }
        }
        EXPECT_EQ(Order(dictionary), scenario.expected) << scenario.name;
        EXPECT_EQ(dictionary.Count(), scenario.expected.size()) << scenario.name;
    }
}

TEST(OrderedDictionaryTest, LookupAddAndRemoveResults) {
    Dictionary dictionary;
    EXPECT_EQ(dictionary.Find("a"), nullptr);
    EXPECT_FALSE(dictionary.Remove("a"));
    EXPECT_TRUE(dictionary.Add("a", 1));
    // A refused Add must leave the stored value alone, hence the 1 still expected below.
    EXPECT_FALSE(dictionary.Add("a", 2));
    // An ASSERT, since the next lines dereference the pointer and must not run when it is null.
    ASSERT_NE(dictionary.Find("a"), nullptr);
    EXPECT_EQ(*dictionary.Find("a"), 1);
    *dictionary.Find("a") = 5;
    // Find hands out a pointer to the stored value, so the write through it shows up in the next
    // lookup.
    EXPECT_EQ(*dictionary.Find("a"), 5);
    EXPECT_TRUE(dictionary.ContainsKey("a"));
    EXPECT_TRUE(dictionary.Remove("a"));
    EXPECT_FALSE(dictionary.ContainsKey("a"));
    EXPECT_TRUE(dictionary.Empty());
}

// A plain model of the slot array and its free list, checked against the dictionary over many random
// operations, across many rehashes.
TEST(OrderedDictionaryTest, MatchesSlotModelOverRandomOperations) {
    OrderedDictionary<int, int> dictionary;
    std::vector<std::optional<std::pair<int, int>>> slots;
    // An index is pushed here exactly when its slot is emptied, so the list holds each empty slot
    // once.
    std::vector<std::size_t> freeList;  // back is the most recent removal
    Random random(12345);
    for (int step = 0; step < 20000; ++step) {
        // Keys from 0 to 599 over 20000 steps make repeats frequent, so adds, removals and
        // refilled slots keep mixing. The model never needs more than 600 slots, as it appends
        // only when all existing ones are occupied.
        const int key = random.NextInt(600);
        std::optional<std::size_t> at;
        // A linear search keeps the model independent of hashing. At most one slot can match,
        // because a key is added only when this search found none.
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i] && slots[i]->first == key) {
                at = i;
            }
        }
        // About one step in three is a removal. A key that is already present and not chosen for
        // removal leaves both sides untouched.
        if (random.NextInt(3) == 0) {
            EXPECT_EQ(dictionary.Remove(key), at.has_value());
            if (at) {
                slots[*at].reset();
                freeList.push_back(*at);
            }
        } else if (!at) {
            ASSERT_TRUE(dictionary.Add(key, step));
            // Refill from the back of the list, then append: with slots 1 and 3 emptied in that
            // order, the next key goes to 3 and the one after to 1.
            if (!freeList.empty()) {
                slots[freeList.back()] = std::make_pair(key, step);
                freeList.pop_back();
            } else {
                slots.emplace_back(std::make_pair(key, step));
            }
        }
        // Comparing everything is costly, so it happens at step 0 and every 997th step after it.
        // Occupied slots in index order are the expected enumeration.
        if (step % 997 == 0) {
            std::vector<std::pair<int, int>> expected;
            for (const auto& slot : slots) {
                if (slot) {
                    expected.push_back(*slot);
                }
            }
            std::vector<std::pair<int, int>> actual;
            for (const auto& [k, v] : dictionary) {
                actual.emplace_back(k, v);
            }
            ASSERT_EQ(actual, expected) << "after step " << step;
        }
    }
}

}  // namespace
}  // namespace fen
