#pragma once
// A text resource (.txt): its bytes as stored, and its text (UTF-8, without a leading byte-order mark).

#include <string>
#include <string_view>

#include "platform/resources/Asset.h"

namespace fen {

class TextAsset : public Asset {
  public:
    TextAsset(std::string path, std::string bytes) : Asset(std::move(path)), m_bytes(std::move(bytes)) {}

    const std::string& Bytes() const { return m_bytes; }
    std::string_view Text() const {
        std::string_view text(m_bytes);
        if (text.starts_with("\xEF\xBB\xBF")) {
            text.remove_prefix(3);
        }
        return text;
    }

  private:
    std::string m_bytes;
};

}  // namespace fen
