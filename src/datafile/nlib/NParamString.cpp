/*
 * Writes a message as a small two-section data text and later resolves such a text into its final
 * form. SetFormat starts the message afresh and leaves the "[PARAMS]" section open at the end, so
 * AddParam has only to append rows and must come after it. ParseParamString reads the text back
 * with NDataReader, builds the format in the same m_sb_ParamString buffer and replaces
 * placeholders there, so resolving overwrites a message under construction.
 */
#include "datafile/nlib/NParamString.h"

#include <vector>

#include "datafile/common/TextUtil.h"
#include "datafile/nlib/NDataReader.h"
#include "datafile/nlib/NTextManager.h"

namespace NLibCs {
namespace {

// CR LF, and a CR or LF of its own, as the escape the resolver turns back into CR LF: the reader ends lines at all
// three, so a raw one would cut the value short and make the rest a row of its own.
std::string EscapeLineEnds(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n') {
            escaped += "{\\r\\n}";
            // The LF of a CR LF pair is skipped, so the pair gives one escape: "a", CR LF, "b"
            // becomes "a{\r\n}b", not two breaks.
            if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
                ++i;
            }
        } else {
            escaped.push_back(value[i]);
        }
    }
    return escaped;
}

}  // namespace

NParamString::NParamString()
    : SECTION_FORMAT("[FORMAT]"), SECTION_PARAMS("[PARAMS]"), LINE("\r\n"), TXTKEY("$TXTKEY$") {
    m_sb_ParamString.reserve(4000);
}

void NParamString::SetFormat(std::string_view strFormat) {
    m_sb_ParamString = SECTION_FORMAT + LINE + std::string(strFormat) + LINE + SECTION_PARAMS + LINE;
}

void NParamString::SetFormat(std::string_view strTextGroupKey, std::string_view strTextKey) {
    SetFormat(TXTKEY + "\t" + std::string(strTextGroupKey) + "|" + std::string(strTextKey));
}

bool NParamString::AddParam(std::string_view strParam, const fen::FormatArg& value) {
    m_sb_ParamString += std::string(strParam) + "\t" + EscapeLineEnds(fen::FormatValue(value)) + LINE;
    return true;
}

bool NParamString::AddParam(std::string_view strParam, std::string_view strTextGroupKey, std::string_view strTextKey) {
    m_sb_ParamString += std::string(strParam) + "\t" + TXTKEY + "\t" + std::string(strTextGroupKey) + "|" +
                        std::string(strTextKey) + LINE;
    return true;
}

std::string NParamString::ParseParamString(std::string_view strParamString, NTextManager* kTextManager) {
    // Set before reading, so a text that fails to load returns the error text and not the previous
    // message.
    m_sb_ParamString = "(ParamStringError)";
    NDataReader reader;
    if (!reader.LoadFrom(strParamString)) {
        return m_sb_ParamString;
    }
    if (reader.BeginSection(SECTION_FORMAT)) {
        m_sb_ParamString.clear();
        for (const auto& row : reader) {
            // A stored format has the marker in column 0 and "group|key" in column 1; it ends the
            // format, and later format rows are not read.
            if (row.GetColumn(0) == TXTKEY) {
                m_sb_ParamString += __get_text_at_textmanager(kTextManager, row.GetColumn(1));
                break;
            }
            m_sb_ParamString += row.ToDataString() + LINE;
        }
    }
    if (!reader.BeginSection(SECTION_PARAMS)) {
        return m_sb_ParamString;
    }
    for (const auto& row : reader) {
        const std::string placeholder = row.GetColumn(0);
        std::string value = row.GetColumn(1);
        // Here the placeholder takes column 0, so the marker moves to column 1 and "group|key" to
        // column 2.
        if (value == TXTKEY) {
            value = __get_text_at_textmanager(kTextManager, row.GetColumn(2));
        }
        if (placeholder.empty()) {
            continue;  // an empty placeholder stands for nothing to replace
        }
        // Each pass works on the result of the one before, so row order matters: with "{A}" to
        // "{B}" and then "{B}" to "x", a format "{A}" ends as "x".
        m_sb_ParamString = DataFile::ReplaceAll(m_sb_ParamString, placeholder, value);
    }
    // Runs after the replacements, because the values bring in escapes of their own.
    m_sb_ParamString = DataFile::ReplaceAll(m_sb_ParamString, "{\\r\\n}", "\r\n");
    return m_sb_ParamString;
}

std::string NParamString::__get_text_at_textmanager(NTextManager* kTextManager,
                                                    std::string_view strTextGroupKeyPipeTextKey) {
    if (kTextManager == nullptr) {
        return std::string(strTextGroupKeyPipeTextKey);
    }
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // For "g|k" the parts end at 1 and 3, and start becomes 4, past the size, which ends the loop.
    // "g||k" gives the same two parts.
    while (start <= strTextGroupKeyPipeTextKey.size()) {
        std::size_t bar = strTextGroupKeyPipeTextKey.find('|', start);
        if (bar == std::string_view::npos) {
            bar = strTextGroupKeyPipeTextKey.size();
        }
        if (bar > start) {
            parts.push_back(strTextGroupKeyPipeTextKey.substr(start, bar - start));
        }
        start = bar + 1;
    }
    if (parts.size() != 2) {
        return std::string(strTextGroupKeyPipeTextKey);
    }
    return kTextManager->GetText(parts[0], parts[1], "");
}

}  // namespace NLibCs
