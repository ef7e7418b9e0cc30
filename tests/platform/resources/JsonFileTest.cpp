// Scene and template JSON from outside the program: bounded in size and nesting.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

// A chain of nodes `levels` deep, each the only child of the one above.
std::string NestedNodes(int levels) {
    // Every node adds two levels of JSON nesting, its object and its children list, so
    // NestedNodes(2) has four open brackets at its deepest. The loops build the text without
    // recursion, so 20,000 levels use no stack here.
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += R"({"name": "n", "children": [)";
    }
    for (int i = 0; i < levels; ++i) {
        text += "]}";
    }
    return text;
}

TEST(JsonFileTest, TextIsRefusedWhenItNestsTooDeepOrIsNotJson) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // empty: parses
    };
    // The limit is met from both sides: kMaxJsonDepth brackets parse and one more does not. The
    // first case puts 5,000 brackets and an escaped quote followed by a brace inside a string, so
    // a count that ended the string at that quote would go wrong.
    const Case cases[] = {
        {"brackets in strings do not count", R"({"name": ")" + std::string(5000, '[') + R"(\"{"})", ""},
        {"the deepest accepted", std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), ""},
        {"one level more", std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'),
         "nests deeper than"},
        {"20,000 nested children", NestedNodes(20000), "nests deeper than"},
        {"unclosed", R"({"name": "A",)", "is not valid JSON: "},
        {"empty", "", "is not valid JSON: "},
    };
    for (const Case& c : cases) {
        nlohmann::json value;
        std::string error;
        const bool parsed = ParseJsonText(c.text, value, error);
        EXPECT_EQ(parsed, std::string(c.error).empty()) << c.what << ": " << error;
        // Searching for an empty text finds it at position 0, so this check only bites on the
        // cases that expect an error.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

// White space is dropped before parsing; what the text means, and what is wrong with it, stay those of the text
// as written.
TEST(JsonFileTest, LaidOutTextReadsAsTheParserReadsItAndErrorsPointIntoIt) {
    // The byte order mark, tabs and line ends lie between tokens and may go. The double blank, the
    // escaped quote and the blanks around the backslashes lie inside strings and must stay.
    const std::string laidOut =
        "\xEF\xBB\xBF {\n  \"name\" :\t\"a  b\\\" \\n \",\r\n  \"list\": [ 1 , -2.5e3 , true ,"
        "null , { } , [ ] ],\n  \"tab\\t key\": \" \\\\ \"\n}\n  ";
    nlohmann::json value;
    std::string error;
    ASSERT_TRUE(ParseJsonText(laidOut, value, error)) << error;
    EXPECT_EQ(value, nlohmann::json::parse(laidOut));
    EXPECT_EQ(value["name"], "a  b\" \n ");

    // Tokens apart only by white space stay apart, and the reason is the parser's for the text as written.
    for (const char* text : {"[1 2]", "[1\n\n   2]", "{\"a\": tr ue}", "\"a\" \"b\"", "{\n\"a\":\n\n  x}", "[1,\n ]"}) {
        std::string expected;
        try {
            value = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& parseError) {
            expected = std::string("is not valid JSON: ") + parseError.what();
        }
        // Guards the list itself: a text the parser accepts would leave nothing to compare. "[1
        // 2]" shows the danger, since with its blank dropped it would read as the valid "[12]".
        ASSERT_FALSE(expected.empty()) << text;
        EXPECT_FALSE(ParseJsonText(text, value, error)) << text;
        // The whole message is compared, including the line and column the parser reports, so a
        // position counted in shortened text would show here.
        EXPECT_EQ(error, expected) << text;
    }
}

TEST(JsonFileTest, NodeTreesDeeperThanTheLimitAreOutOfForm) {
    for (int levels : {kMaxNodeDepth, kMaxNodeDepth + 1}) {
        nlohmann::json root;
        std::string error;
        // Both trees have to get past the bracket limit first, so that the refusal below can only
        // come from the node limit. 257 nodes make 514 nested brackets.
        ASSERT_TRUE(ParseJsonText(NestedNodes(levels), root, error)) << error;
        const std::string problem = Template::Check(root);
        if (levels <= kMaxNodeDepth) {
            EXPECT_EQ(problem, "") << levels;
        } else {
            // The 256 is written out rather than taken from kMaxNodeDepth, so a new limit means a
            // new text here and in the last test.
            EXPECT_EQ(problem, "a child of \"n\" lies deeper than 256 levels") << levels;
        }
    }
}

TEST(JsonFileTest, TemplateFilesTooDeepOrTooLargeDoNotLoadAndNameTheirFile) {
    EngineHarness h;
    h.WriteAsset("Sound/Deep.json", NestedNodes(20000));
    // The name alone is as long as the largest file allowed, and the JSON around it adds 12 bytes.
    // The text is valid and flat, so only its size can refuse it.
    h.WriteAsset("Sound/Huge.json", R"({"name": ")" + std::string(kMaxJsonFileBytes, 'x') + R"("})");
    h.WriteAsset("Sound/Deepest.json", NestedNodes(kMaxNodeDepth));
    ScopedLogCapture capture;
    h.Start();
    EXPECT_EQ(Resources::Load<Template>("Sound/Deep"), nullptr);
    EXPECT_TRUE(capture->Contains("PLATFORM, Template Sound/Deep nests deeper than"));
    EXPECT_TRUE(capture->Contains((h.AssetsDir() / "Sound" / "Deep.json").string()));
    EXPECT_EQ(Resources::Load<Template>("Sound/Huge"), nullptr);
    EXPECT_TRUE(capture->Contains("PLATFORM, Template Sound/Huge is larger than 8 MiB"));
    // The deepest tree allowed loads and builds whole.
    GameObject* root = Instantiate(Resources::Load<Template>("Sound/Deepest"));
    ASSERT_NE(root, nullptr);
    Transform* node = &root->GetTransform();
    // The root counts as the first level, and following the first child is enough because a node
    // here has one child at most.
    int levels = 1;
    while (node->ChildCount() > 0) {
        node = node->GetChild(0);
        ++levels;
    }
    EXPECT_EQ(levels, kMaxNodeDepth);
}

TEST(JsonFileTest, AnUncheckedTreeIsCutAtTheLimitWhenBuilt) {
    EngineHarness h;
    ScopedLogCapture capture;
    h.Start();
    nlohmann::json root;
    std::string error;
    // Three nodes more than the limit still parse. The template is then made straight from the
    // value instead of through a load, so the build has to stop at the limit by itself.
    ASSERT_TRUE(ParseJsonText(NestedNodes(kMaxNodeDepth + 3), root, error)) << error;
    GameObject* built = Instantiate(Template("Made/InCode", root));
    ASSERT_NE(built, nullptr);
    Transform* node = &built->GetTransform();
    int levels = 1;
    while (node->ChildCount() > 0) {
        node = node->GetChild(0);
        ++levels;
    }
    EXPECT_EQ(levels, kMaxNodeDepth);
    EXPECT_TRUE(capture->Contains("PLATFORM, Children of n in Made/InCode lie deeper than 256 levels; skipped"));
}

}  // namespace
}  // namespace fen::test
