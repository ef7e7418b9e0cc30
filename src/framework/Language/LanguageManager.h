#pragma once
// The game's current language, "kor" or "eng": chosen once at start from the stored choice, else the device's
// country, else English; changed at run time by the language popup.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/Singleton.h"

enum class LANG_TYPE : std::int32_t { kor = 1, eng = 2, END = 3 };

// The member's name: "kor", "eng", "END".
const char* LangTypeName(LANG_TYPE type);

class LanguageManager : public Singleton<LanguageManager> {
    friend class Singleton<LanguageManager>;
    LanguageManager();

  public:
    // The current language; empty until Init.
    const std::string& LangType() const { return m_strGameLangType; }
    // Chooses the start language.
    void Init();
    // Switches to the language when it is supported (its letter case kept); false and an error line otherwise.
    bool ChangeLang(const std::string& strLang);

  private:
    std::string GetDeviceOSLangType() const;
    std::string GetSelectedLang() const;
    bool IsSupportLang(const std::string& strLang) const;

    std::string m_strGameLangType;
    std::vector<std::pair<LANG_TYPE, std::string>> m_CountryCodeDic;
};
