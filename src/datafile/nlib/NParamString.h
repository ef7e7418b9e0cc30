#pragma once
// Parameterised messages: a format and placeholders with values, either of which may name a stored text of the text
// store ("$TXTKEY$" and "group|key"), written as one small data-file text with a "[FORMAT]" and a "[PARAMS]"
// section and resolved later against a store.

#include <string>
#include <string_view>

#include "platform/runtime/Format.h"

namespace NLibCs {

class NTextManager;

class NParamString {
  public:
    NParamString();

    // The message becomes "[FORMAT]", the format and "[PARAMS]", each on a line of its own.
    void SetFormat(std::string_view strFormat);
    // The same with a stored text as the format ("$TXTKEY$", TAB, group, "|", key).
    void SetFormat(std::string_view strTextGroupKey, std::string_view strTextKey);
    // Appends placeholder, TAB and the value's text form on a line; CR and LF inside the value are written as the
    // "{\r\n}" escape, so the value cannot spill into further rows. True.
    bool AddParam(std::string_view strParam, const fen::FormatArg& value);
    // Appends a placeholder whose value is a stored text. True.
    bool AddParam(std::string_view strParam, std::string_view strTextGroupKey, std::string_view strTextKey);
    // Empties the message.
    void Clear() { m_sb_ParamString.clear(); }
    // The message text.
    std::string ToString() const { return m_sb_ParamString; }

    // The resolved message, which also replaces the message text: the format lines joined by CR LF (or the stored
    // text it names), each placeholder replaced by its value in row order (rows with an empty placeholder are
    // skipped), then "{\r\n}" turned into CR LF. "(ParamStringError)" stands for a missing "[FORMAT]" section.
    std::string ParseParamString(std::string_view strParamString, NTextManager* kTextManager);
    // The stored text named by "group|key" (empty parts dropped); the text itself without a store or with any
    // other number of parts.
    static std::string __get_text_at_textmanager(NTextManager* kTextManager,
                                                 std::string_view strTextGroupKeyPipeTextKey);
    void __output_error(std::string_view) const {}

    const std::string SECTION_FORMAT;
    const std::string SECTION_PARAMS;
    const std::string LINE;
    const std::string TXTKEY;

  private:
    std::string m_sb_ParamString;
};

}  // namespace NLibCs
