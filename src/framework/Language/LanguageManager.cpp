/*
 * Picks the game's language at start and switches it on request. Init applies the sources from
 * weakest to strongest: "eng", then the device's country, then the stored choice, each replacing
 * the one before when it is usable. One table of language and country pairs serves both the
 * country lookup and the test for a supported language.
 */
#include "framework/Language/LanguageManager.h"

#include "framework/Platform/PlatformManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "platform/core/Log.h"
#include "platform/runtime/Text.h"

namespace {

std::string Lower(const std::string& text) {
    return fen::ToLowerAscii(text);
}

}  // namespace

// A value outside the enum falls past the switch and gives an empty name.
const char* LangTypeName(LANG_TYPE type) {
    switch (type) {
        case LANG_TYPE::kor:
            return "kor";
        case LANG_TYPE::eng:
            return "eng";
        case LANG_TYPE::END:
            return "END";
    }
    return "";
}

// END has no entry, so IsSupportLang refuses "END" although LangTypeName can name it.
LanguageManager::LanguageManager() {
    m_CountryCodeDic.emplace_back(LANG_TYPE::kor, "KR");
    m_CountryCodeDic.emplace_back(LANG_TYPE::eng, "US");
}

void LanguageManager::Init() {
    m_strGameLangType = "eng";
    fen::Log::Information("NORMAL, LanguageManager, Init(), Default Lang : " + m_strGameLangType);
    const std::string device = GetDeviceOSLangType();
    if (!device.empty()) {
        m_strGameLangType = device;
    }
    fen::Log::Information("NORMAL, LanguageManager, Init(), Device Lang : " + device +
                          ", GameLang : " + m_strGameLangType);
    const std::string selected = GetSelectedLang();
    if (selected.empty()) {
        return;
    }
    // A stored value that is no language would blank every text for good; keep the choice made so far.
    if (!IsSupportLang(selected)) {
        fen::Log::Error("ERROR, LanguageManager, Init(), Not Supported Lang : " + selected);
        return;
    }
    // Support is tested without regard to case, so a stored "KOR" passes and is kept as "kor".
    m_strGameLangType = Lower(selected);
}

// Changes the language in memory; the stored choice that Init reads is not written here.
bool LanguageManager::ChangeLang(const std::string& strLang) {
    if (!IsSupportLang(strLang)) {
        fen::Log::Error("ERROR, LanguageManger. Not Supported Lang : " + strLang);
        return false;
    }
    m_strGameLangType = strLang;
    return true;
}

std::string LanguageManager::GetDeviceOSLangType() const {
    const std::string code = PLATFORM::PlatformManager::Instance().UTIL().UTILBase().GetSystemCountryCode();
    fen::Log::Information("NORMAL, LanguageManager, GetDeviceOSLangType() : " + code);
    if (code.empty()) {
        return {};
    }
    // Compares country codes without regard to case: "kr" gives "kor", while "JP" matches no entry
    // and leaves Init with its default.
    for (const auto& [lang, country] : m_CountryCodeDic) {
        if (Lower(country) == Lower(code)) {
            return LangTypeName(lang);
        }
    }
    return {};
}

std::string LanguageManager::GetSelectedLang() const {
    const std::string selected = PlayerLocalInfoManager::Instance().GetSelectedLang();
    fen::Log::Information("NORMAL, LanguageManager, GetSelectedLang() : " + selected);
    return selected;
}

bool LanguageManager::IsSupportLang(const std::string& strLang) const {
    for (const auto& entry : m_CountryCodeDic) {
        if (Lower(LangTypeName(entry.first)) == Lower(strLang)) {
            return true;
        }
    }
    return false;
}
