#include "gamedata/tables/TextTableManager.h"

#include "framework/Language/LanguageManager.h"
#include "platform/core/Log.h"

namespace {

void ReplaceLineBreaks(std::string& text) {
    if (text.find("\\n") == std::string::npos) {
        return;
    }
    // In place: the text only gets shorter.
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            text[out++] = '\n';
            ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
}

}  // namespace

void TextData::SetData(const Row& row) {
    ReadKey(row, 0, i32Index);
    SetRowDataToInfoData(row, 1, strKorText);
    ReplaceLineBreaks(strKorText);
    SetRowDataToInfoData(row, 2, strEngText);
    ReplaceLineBreaks(strEngText);
}

bool TableText::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TextData>(dr, [](auto data) { TextTableManager::Instance().SetData(std::move(data)); });
    return true;
}

void TextTableManager::SetData(std::unique_ptr<TextData> data) {
    if (!data) {
        return;
    }
    const std::int32_t key = data->i32Index;
    m_TextDic.AddFirst(key, std::move(data), "ERROR, TextTableManager, SetData(), Duplicated Key : ");
}

const std::string& TextTableManager::GetTextByIndex(std::int32_t i32Index) const {
    static const std::string* const empty = new std::string();
    const auto* data = m_TextDic.Find(i32Index);
    if (data == nullptr) {
        return *empty;
    }
    const std::string& lang = LanguageManager::Instance().LangType();
    if (lang == "kor") {
        return (*data)->strKorText;
    }
    if (lang == "eng") {
        return (*data)->strEngText;
    }
    return *empty;
}
