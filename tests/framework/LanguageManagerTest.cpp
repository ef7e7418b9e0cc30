/*
 * Picks and changes the game language, reads the country code, and turns hardware figures into a
 * level and a frame rate, checking each result. The fixture resets the process-wide state and
 * opens a preference store in a temporary folder, so the managers reached through Instance() start
 * from known data. The start language depends on two inputs, the country from the Android bridge
 * and the stored choice, and both have to be in place before Init() runs.
 */
#include "framework/Language/LanguageManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "framework/Platform/HardwareAnalyzer.h"
#include "framework/Platform/PlatformManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/services/AndroidBridge.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TempDir.h"

namespace {

class LanguageManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("LC_ALL", "C", 1);  // no country from the test machine's locale
        fen::ProcessState::ResetAll();
        fen::PreferenceStore::OpenShared(m_dir.Path());
    }
    fen::test::TempDir m_dir;
};

// A supported stored choice wins, then the country decides, then English. KR with "eng" gives eng;
// KR with "jpn" logs an error and falls back to the country, giving kor; FR with nothing stored
// gives eng. Case is ignored, and the result is in small letters.
TEST_F(LanguageManagerTest, StartLanguageFromStoredChoiceThenCountryThenEnglish) {
    struct Case {
        const char* country;
        const char* stored;
        const char* expected;
    };
    const Case cases[] = {
        {"KR", "", "kor"},    {"kr", "", "kor"},    {"FR", "", "eng"},    {"", "", "eng"},      {"KR", "eng", "eng"},
        {"US", "kor", "kor"}, {"KR", "ENG", "eng"}, {"KR", "jpn", "kor"}, {"US", "Kor", "kor"},
    };
    for (const Case& c : cases) {
        // Each row needs a manager that has not been initialised, because LangType() must be empty
        // until Init() has run.
        fen::ProcessState::ResetAll();
        fen::AndroidBridge::SetCountry(c.country);
        if (*c.stored != '\0') {
            PlayerLocalInfoManager::Instance().SetSelectedLang(c.stored);
        } else {
            // An empty entry stands for no stored choice, so the key is removed instead of being
            // written as empty text.
            fen::PreferenceStore::Shared().DeleteKey("LANG_SLECTED");
        }
        fen::ScopedLogCapture capture;
        EXPECT_EQ(LanguageManager::Instance().LangType(), "");
        LanguageManager::Instance().Init();
        EXPECT_EQ(LanguageManager::Instance().LangType(), c.expected) << c.country << "/" << c.stored;
        EXPECT_TRUE(capture->Has("NORMAL, LanguageManager, Init(), Default Lang : eng"));
        // The desktop plug-in answers the country in capitals, as devices do.
        std::string reported = c.country;
        for (char& ch : reported) {
            // toupper is defined only for values of unsigned char and EOF; a negative char passed
            // directly would be undefined behaviour.
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        EXPECT_TRUE(capture->Has("NORMAL, LanguageManager, GetDeviceOSLangType() : " + reported));
        EXPECT_TRUE(capture->Has(std::string("NORMAL, LanguageManager, GetSelectedLang() : ") + c.stored));
        // Compares two bools, so the error must appear for "jpn" and must be absent in the other
        // rows.
        EXPECT_EQ(capture->Has(std::string("ERROR, LanguageManager, Init(), Not Supported Lang : ") + c.stored),
                  std::string(c.stored) == "jpn");
    }
}

TEST_F(LanguageManagerTest, ChangeLangAcceptsSupportedLanguagesInAnyCase) {
    fen::ScopedLogCapture capture;
    auto& lang = LanguageManager::Instance();
    EXPECT_TRUE(lang.ChangeLang("KOR"));
    // ChangeLang keeps the text as given, capitals included, whereas Init() turned a stored "ENG"
    // into "eng". Code comparing LangType() has to allow for both.
    EXPECT_EQ(lang.LangType(), "KOR");
    EXPECT_FALSE(lang.ChangeLang("jpn"));
    // A refused language leaves the current one in place.
    EXPECT_EQ(lang.LangType(), "KOR");
    EXPECT_TRUE(capture->Has("ERROR, LanguageManger. Not Supported Lang : jpn"));
    EXPECT_TRUE(lang.ChangeLang("eng"));
    EXPECT_EQ(lang.LangType(), "eng");
}

TEST_F(LanguageManagerTest, CountryCodeComesThroughThePlugin) {
    fen::AndroidBridge::SetCountry("KR");
    auto& util = PLATFORM::PlatformManager::Instance().UTIL().UTILBase();
    EXPECT_EQ(util.GetSystemCountryCode(), "KR");
    EXPECT_EQ(util.GetPhonyNumber(), "");
    EXPECT_EQ(util.GetCID(), 0);
    // rfind from position 0 can match only at the very start, so this is a prefix check.
    EXPECT_EQ(util.GetStreamingAssetPath().rfind("jar:file://", 0), 0u);
    EXPECT_EQ(PLATFORM::Util_Editor().GetSystemCountryCode(), "KR");
}

TEST_F(LanguageManagerTest, HardwareLevelsAndSmartFrameRates) {
    struct Case {
        GraphicsInfo info;
        // A higher level goes with a lower frame rate: 1 gives 60, 2 gives 40 and 6 gives 15.
        int level;
        int fps;
    };
    // A second figure of -1 is replaced by an estimate: 3000 x 3 x 2 = 18000 leads to level 1,
    // 2000 to level 6. The third and fourth rows differ only in 1024 against 128, which alone
    // moves the level from 6 to 1.
    const Case cases[] = {
        {{35, 6000, 1024, 4, 1280, 720}, 2, 40}, {{35, 100000, 1024, 4, 1280, 720}, 1, 60},
        {{35, 1000, 1024, 4, 1280, 720}, 6, 15}, {{35, 1000, 128, 4, 1280, 720}, 1, 60},
        {{35, -1, 1024, 8, 1280, 720}, 1, 60},  // estimated 3000 x 3 x 2
        {{20, -1, 256, 2, 1280, 720}, 6, 15},   // estimated 2000
    };
    for (const Case& c : cases) {
        HardwareAnalyzer::Instance().SetInfo(c.info);
        EXPECT_EQ(HardwareAnalyzer::Instance().GetLevel(), c.level) << c.info.pixelFillrate;
        EXPECT_EQ(HardwareAnalyzer::Instance().GetSmartFPS(), c.fps);
    }
    HardwareAnalyzer::Instance().SetInfo({35, -1, 1024, 4, 1024, 768});
    // 1024 / 768 is 1.33, which is 4:3; 1280 / 720 is 1.78, which is not.
    EXPECT_TRUE(HardwareAnalyzer::Instance().IsScreen4_3());
    HardwareAnalyzer::Instance().SetInfo({35, -1, 1024, 4, 1280, 720});
    EXPECT_FALSE(HardwareAnalyzer::Instance().IsScreen4_3());
}

}  // namespace
