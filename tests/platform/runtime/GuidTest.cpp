/*
 * Checks that generated GUID text has the lower-case version 4 shape, does not repeat over 500
 * draws, and depends on the random source passed in.
 */
#include "platform/runtime/Guid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/runtime/Random.h"

namespace fen {
namespace {

TEST(GuidTest, VersionFourLowerCaseText) {
    const std::regex shape("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string guid = NewGuidText();
        ASSERT_TRUE(std::regex_match(guid, shape)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 500u);
}

TEST(GuidTest, SeededSourceIsReproducible) {
    Random a(3);
    Random b(3);
    const std::string first = NewGuidText(a);
    EXPECT_EQ(first, NewGuidText(b));
    EXPECT_NE(first, NewGuidText(a));
    // Offset 14 comes after two groups and two hyphens (8 + 1 + 4 + 1), so it holds the version
    // digit.
    EXPECT_EQ(first[14], '4');
}

}  // namespace
}  // namespace fen
