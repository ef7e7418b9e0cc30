#include "gamedata/tables/TextTableManager.h"

#include <cstring>

#include "framework/Language/LanguageManager.h"
#include "platform/core/Log.h"

namespace {

void ReplaceLineBreaks(std::string& text) {
    std::size_t in = text.find("\\n");
    if (in == std::string::npos) {
        return;
    }
    // In place: the text only gets shorter. What stands before the first pair stays; after it, the text moves down
    // a run at a time, from one backslash to the next.
    std::size_t out = in;
    while (in < text.size()) {
        if (text[in] == '\\' && in + 1 < text.size() && text[in + 1] == 'n') {
            text[out++] = '\n';
            in += 2;
            continue;
        }
        std::size_t next = text.find('\\', in + 1);
        if (next == std::string::npos) {
            next = text.size();
        }
        std::memmove(text.data() + out, text.data() + in, next - in);
        out += next - in;
        in = next;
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
