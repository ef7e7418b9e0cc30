/*
 * Exercises AndroidBridge, where objects come from NewObject or GetStaticObject and their methods
 * are called by name. The country cases feed locale variables or SetCountry in and read the answer
 * back through the utility object. An unknown name gives an empty result and a log line, so the
 * log cases count captured lines. The bridge holds state beyond single objects, such as the
 * country setting and the recorded visibility flags, and the fixture therefore resets process
 * state after a case.
 */
#include "platform/services/AndroidBridge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace fen {
namespace {

// Sets the three locale variables for one case and puts the old values back afterwards.
class LocaleEnvironment {
  public:
    // Null leaves a variable unset and "" sets it to an empty string, which are two different
    // inputs for the lookup. All old values are copied before the first Set, because a pointer
    // from getenv may not survive a later setenv.
    LocaleEnvironment(const char* all, const char* messages, const char* lang) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        Set("LC_ALL", all);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }
    // Restores by index, so m_saved must stay in the order of kNames. An entry without a value
    // becomes null and unsets the variable again.
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < 3; ++i) {
            Set(kNames[i], m_saved[i] ? m_saved[i]->c_str() : nullptr);
        }
    }

  private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Null unsets the variable. The last argument of setenv lets it replace a value that is
    // already there.
    static void Set(const char* name, const char* value) {
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::vector<std::optional<std::string>> m_saved;
};

class AndroidBridgeTest : public ::testing::Test {
  protected:
    void TearDown() override { ProcessState::ResetAll(); }
};

TEST_F(AndroidBridgeTest, CountryFromTheLocale) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* country;
    };
    // LC_ALL and LC_MESSAGES win over LANG: fr_FR@euro beats ko_KR and gives FR. A bare ko gives
    // KR, while a bare en gives no country. POSIX counts as set, so it ends the search with an
    // empty answer instead of falling through to the Korean LANG.
    const std::vector<Case> cases = {
        {nullptr, nullptr, "ko_KR.UTF-8", "KR"},
        {"en_US.UTF-8", nullptr, "ko_KR.UTF-8", "US"},
        {nullptr, "fr_FR@euro", "ko_KR", "FR"},
        {"", "", "de_DE", "DE"},  // empty counts as not set
        {nullptr, nullptr, "ko", "KR"},
        {nullptr, nullptr, "ko.UTF-8", "KR"},
        {nullptr, nullptr, "en", ""},
        {nullptr, nullptr, "C.UTF-8", ""},
        {"POSIX", nullptr, "ko_KR.UTF-8", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        LocaleEnvironment environment(c.all, c.messages, c.lang);
        EXPECT_EQ(AndroidBridge::LocaleCountry(), c.country) << (c.lang != nullptr ? c.lang : "(none)");
        const auto util = AndroidBridge::NewObject(AndroidBridge::UtilClass);
        ASSERT_TRUE(util);
        EXPECT_EQ(util->CallString("GetCountry"), c.country);
        EXPECT_EQ(util->CallString("GetISOCountryCode"), c.country);
    }
}

TEST_F(AndroidBridgeTest, CountrySettingWinsOverTheLocale) {
    LocaleEnvironment environment(nullptr, nullptr, "en_US.UTF-8");
    const auto util = AndroidBridge::NewObject(AndroidBridge::UtilClass);
    // Given in lower case and read back in upper case.
    AndroidBridge::SetCountry("kr");
    EXPECT_EQ(util->CallString("GetCountry"), "KR");
    AndroidBridge::SetCountry("");
    // The empty setting removed the override, so the en_US locale decides again.
    EXPECT_EQ(util->CallString("GetCountry"), "US");
}

TEST_F(AndroidBridgeTest, UtilityPluginMethods) {
    ScopedLogCapture capture;
    const auto util = AndroidBridge::NewObject("com.orvo.androidutil.UtilManager");
    ASSERT_TRUE(util);
    const auto id = util->CallString("getAndID");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->size(), 16u);
    EXPECT_EQ(id->find_first_not_of("0123456789abcdef"), std::string::npos);
    // The id must be stable between calls, not drawn anew.
    EXPECT_EQ(util->CallString("getAndID"), id);
    util->Call("Toast", "saved");
    EXPECT_TRUE(capture->Has("PLATFORM, toast: saved"));
    // One line in total, so neither getAndID call logged anything.
    EXPECT_EQ(capture->Records().size(), 1u);
}

TEST_F(AndroidBridgeTest, UnknownClassesAndMethodsLogAndGiveNothing) {
    ScopedLogCapture capture;
    EXPECT_EQ(AndroidBridge::NewObject("com.example.Missing"), nullptr);
    EXPECT_EQ(AndroidBridge::GetStaticObject(AndroidBridge::PlayerClass, "otherField"), nullptr);
    EXPECT_EQ(AndroidBridge::GetStaticObject("com.example.Missing", "currentActivity"), nullptr);
    const auto util = AndroidBridge::NewObject(AndroidBridge::UtilClass);
    EXPECT_EQ(util->CallString("GetCarrier"), std::nullopt);
    // GetCountry exists, but with an argument it does not take the call is treated as unknown.
    EXPECT_EQ(util->CallString("GetCountry", "x"), std::nullopt);
    EXPECT_EQ(util->CallObject("getWindow"), nullptr);
    util->Call("Vibrate");
    // One line for each refused call: three lookups, GetCarrier, GetCountry with an argument,
    // getWindow on the utility object, and Vibrate. The NewObject that succeeds adds none.
    EXPECT_EQ(capture->Records().size(), 7u);
    for (const auto& record : capture->Records()) {
        EXPECT_TRUE(record.text.starts_with("PLATFORM, android bridge: ")) << record.text;
    }
}

TEST_F(AndroidBridgeTest, ImmersiveModeCallsAreRecorded) {
    // No value before the first call, which keeps "never set" apart from a recorded 0.
    EXPECT_EQ(AndroidBridge::SystemUiVisibility(), std::nullopt);
    const auto activity = AndroidBridge::GetStaticObject(AndroidBridge::PlayerClass, "currentActivity");
    ASSERT_TRUE(activity);
    const auto window = activity->CallObject("getWindow");
    ASSERT_TRUE(window);
    const auto view = window->CallObject("getDecorView");
    ASSERT_TRUE(view);
    bool ran = false;
    activity->RunOnUiThread([&] {
        ran = true;
        view->Call("setSystemUiVisibility", 5894);
    });
    EXPECT_TRUE(ran);  // the desktop runs it at once
    EXPECT_EQ(AndroidBridge::UiThreadRuns(), 1);
    EXPECT_EQ(AndroidBridge::SystemUiVisibility(), 5894);

    ScopedLogCapture capture;
    activity->Call("setSystemUiVisibility", 0);  // only the decor view has it
    // The refused call did not overwrite the recorded flags with its 0.
    EXPECT_EQ(AndroidBridge::SystemUiVisibility(), 5894);
    EXPECT_EQ(capture->Records().size(), 1u);
}

}  // namespace
}  // namespace fen
