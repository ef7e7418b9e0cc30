#pragma once
// What both data-file readers share: the rows, the one section cursor, the loaders that behave alike in both, the
// walks, the key lookups built on each reader's own lookup, the field names. A reader derives from it and adds its
// own rules (how a file name resolves, how a whole text loads, how a key row reads). Members are defined below the
// class and instantiated only where called, so a program links only the loaders it uses.
//
// Output parameters are pointers (the caller's variable, never null); in/out parameters references.

#include <cstdint>
#include <istream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "datafile/common/BasicBindee.h"
#include "datafile/common/BasicDataSection.h"
#include "datafile/common/CellParse.h"
#include "datafile/common/FileHook.h"
#include "datafile/common/LineParser.h"
#include "datafile/common/RowData.h"
#include "datafile/common/RowEnumerator.h"
#include "datafile/common/Streams.h"
#include "datafile/common/TextCodec.h"
#include "datafile/common/TextUtil.h"

namespace DataFile {

template <class Self, class RowT, class SectionT, class StrT>
class BasicDataReader {
  public:
    using Row = RowT;
    using IBindee = BasicBindee<Self>;
    using IRowBindee = BasicRowBindee<RowT>;
    using Enumerator = RowEnumerator<RowT>;

    // A second row enumerator over the reader's cursor (nothing in the library creates one).
    class _RowEnum {
      public:
        explicit _RowEnum(Self* dr) : _dr(dr) {}
        // One row on; whether the section goes on.
        bool MoveNext() {
            _dr->NextLine();
            return !_dr->IsEndOfSection();
        }
        // Back to the section's start.
        void Reset() { _dr->FirstLine(); }
        const RowT& Current() const { return _dr->CurrentRow(); }
        Self* _dr;
    };

    BasicDataReader(const BasicDataReader&) = delete;
    BasicDataReader& operator=(const BasicDataReader&) = delete;

    // --- Rows and the cursor ---

    // Puts the cursor on the named section; true when found (and for an empty name).
    bool BeginSection(std::string_view sectionName) { return _curSection->FindSection(sectionName); }
    // The row under the cursor, or Row::EMPTY() outside the rows.
    const RowT& CurrentRow() { return _curSection->CurrentRow(); }
    // True once the cursor has left its section.
    bool IsEndOfSection() { return _curSection->IsEndOfSection(); }
    // The data rows from the cursor to the section's end, walking the reader's own cursor (no copy, no rewind).
    Enumerator GetEnumerator() { return Enumerator(_curSection.get()); }
    typename Enumerator::Iterator begin() { return GetEnumerator().begin(); }
    std::default_sentinel_t end() { return {}; }
    // Empties the rows and clears the cursor; the reader can be loaded again.
    void Dispose() { _clear(); }

    // Parses a line (the range of `nLineLength` characters from `nStartLine`; 0 and 0 mean the whole text) and
    // stores it, or with a binder hands a data row to it and stores nothing.
    bool __parse_row_optimize(std::string_view line, int nStartLine, int nLineLength, IRowBindee* bindingRow);
    bool __parse_row_optimize(std::string_view line) { return __parse_row_optimize(line, 0, 0, nullptr); }

    // --- Loaders (each clears the reader first) ---

    // A file by name (the reader's own name rules); lines end at CR, LF or CR LF. A missing file writes
    // "{0} does not exist." to standard output and gives false; read failures raise.
    bool Load(std::string_view strFileName);
    // A file by its name as given (no hashing): only the first section whose header begins with `strSection`,
    // data rows handed to `rowBindee` (or stored without one); lines end at CR LF.
    bool Load(std::string_view strFileName, std::string_view strSection, IRowBindee* rowBindee);
    // The whole text of a file ("" when missing).
    std::string GetFileString(std::string_view strFileName);
    // Stores the encoding for this and later loads, then loads the text.
    bool LoadFrom(std::string_view strContext, TextEncoding _encoding);
    // Loads the text, then gives the binder's result.
    bool LoadFrom(std::string_view strContext, IBindee* bindee);
    // Only the first section whose header begins with `strSection`; lines end at CR LF.
    bool LoadFrom(std::string_view strContext, std::string_view strSection, IRowBindee* rowBindee);
    // A stream (unscrambled when it holds a container); lines end at CR, LF or CR LF.
    bool LoadFrom(std::istream& stream);
    bool LoadFrom(std::istream& stream, TextEncoding _encoding);
    bool LoadFrom(const std::vector<std::uint8_t>& bytes);
    // A stream's whole text through LoadFrom(text, bindee); any failure gives false.
    bool LoadFrom(std::istream& stream, IBindee* bindee);
    bool LoadFrom(const std::vector<std::uint8_t>& bytes, IBindee* bindee);
    bool LoadFrom(std::istream& stream, std::string_view strSection, IRowBindee* rowBindee);
    bool LoadFrom(const std::vector<std::uint8_t>& bytes, std::string_view strSection, IRowBindee* bindee);
    // A new reader loaded from a text; null when the load gave false.
    static std::unique_ptr<Self> FromContext(std::string_view context);
    bool ReadTo(IBindee* bindee) { return bindee != nullptr && bindee->ReadFrom(self()); }
    bool ReadToCurrentRow(IRowBindee* rowBindee) { return rowBindee != nullptr && rowBindee->ReadFrom(CurrentRow()); }
    // The hashed file name: lower-case hexadecimal MD5 of the lower-cased file name, without extension.
    static std::string GetMD5(std::string_view str) { return HashedFileName(str); }
    // The stream to parse: a container's unscrambled bytes, or the file or stream itself. Raises UnscrambleError
    // when a container refuses and ReadError when the file cannot be read.
    HookedStream GetFileStream(std::string_view filename);
    HookedStream GetFileStream(std::istream& stream);
    // Reads `_uiFileSize` bytes and unscrambles them; null when the container refuses them.
    std::unique_ptr<std::istream> Decrypt(std::istream& _stream, std::uint32_t _uiFileSize);
    // The byte-order mark among the first bytes: sets `encoding` and gives the mark's length.
    static int CheckBOM(const std::vector<std::uint8_t>& bom, TextEncoding* encoding) {
        return CheckBom(bom, encoding);
    }

    static bool UseOptimize() { return s_optimize; }
    static void SetUseOptimize(bool value) { s_optimize = value; }
    static bool EditorMode() { return s_editorMode; }
    static void SetEditorMode(bool value) { s_editorMode = value; }
    static const std::vector<std::string>& LineSeperators() {
        static const auto* separators = new std::vector<std::string>{"\r\n"};
        return *separators;
    }
    TextEncoding Encoding() const { return encoding; }

    // --- Walks, key lookups, field names ---

    // The cursor on the named section, or an empty section (which enumerates nothing) when it is missing.
    SectionT& operator[](std::string_view sectionName);
    SectionT& CurrentSection() { return *_curSection; }
    const RowT& GetCurrentRow() { return CurrentRow(); }
    void FirstLine() { _curSection->FirstLine(0); }
    int NextLine() { return _curSection->NextLine(); }
    int NextDataLine(bool bSubSection) { return _curSection->NextDataLine(bSubSection); }
    // Past the last row.
    bool IsEOF() { return _curSection->IsPastLastRow(); }
    bool IsEndOfSubSection() { return _curSection->IsEndOfSubSection(); }
    // The first and next section of the file as the cursor; null at the end.
    SectionT* GetFirstSection() { return _curSection->MoveToFirstSection() ? _curSection.get() : nullptr; }
    SectionT* GetNextSection() { return _curSection->MoveToNextSection() ? _curSection.get() : nullptr; }
    // The number of data rows of a section (the subsection name is not used).
    int GetRowCountAt(std::string_view sectionName, std::string_view) { return (*this)[sectionName].DataCount(); }
    // Appends each data row's text and a line end; true.
    bool ReadSection(std::string_view sectionName, std::string& output);
    bool ReadSection(std::string_view sectionName, std::string* output, std::string_view default_value);
    // key=value lookup in the current section: the first data row whose text before its first "=" begins with
    // `keyName` (case ignored) gives the text after it, trimmed, case kept; the empty value when none does.
    StrT ReadKeyData(std::string_view keyName);
    // The reader's own lookup, raising the reader's NoKeyDataException when the key is missing.
    bool ReadKeyData(std::string_view keyName, std::string* value, std::string_view default_value);
    // Typed, over the raising lookup: a missing key raises; a value that does not parse gives false and zero; bool
    // takes "true"/"false" anywhere in the text or an integer (non-zero is true).
    bool ReadKeyData(std::string_view keyName, std::int32_t* value, std::int32_t defalut_value);
    bool ReadKeyData(std::string_view keyName, std::int32_t* value) { return ReadTyped(keyName, value, 0, true); }
    bool ReadKeyData(std::string_view keyName, std::uint32_t* value, std::uint32_t defalut_value);
    bool ReadKeyData(std::string_view keyName, std::uint32_t* value) { return ReadTyped(keyName, value, 0u, true); }
    bool ReadKeyData(std::string_view keyName, std::int16_t* value, std::int16_t defalut_value);
    bool ReadKeyData(std::string_view keyName, std::int16_t* value) {
        return ReadTyped(keyName, value, std::int16_t{0}, true);
    }
    bool ReadKeyData(std::string_view keyName, std::uint16_t* value, std::uint16_t defalut_value);
    bool ReadKeyData(std::string_view keyName, std::uint16_t* value) {
        return ReadTyped(keyName, value, std::uint16_t{0}, true);
    }
    bool ReadKeyData(std::string_view keyName, std::int64_t* value, std::int64_t defalut_value);
    bool ReadKeyData(std::string_view keyName, std::int64_t* value) {
        return ReadTyped(keyName, value, std::int64_t{0}, true);
    }
    bool ReadKeyData(std::string_view keyName, std::uint64_t* value, std::uint64_t defalut_value);
    bool ReadKeyData(std::string_view keyName, std::uint64_t* value) {
        return ReadTyped(keyName, value, std::uint64_t{0}, true);
    }
    bool ReadKeyData(std::string_view keyName, float* value, float defalut_value);
    bool ReadKeyData(std::string_view keyName, float* value) { return ReadTyped(keyName, value, 0.0f, true); }
    bool ReadKeyData(std::string_view keyName, double* value, double defalut_value);
    bool ReadKeyData(std::string_view keyName, double* value) { return ReadTyped(keyName, value, 0.0, true); }
    bool ReadKeyData(std::string_view keyName, bool* value, bool defalut_value);
    bool ReadKeyData(std::string_view keyName, bool* value) { return ReadTyped(keyName, value, false, true); }
    // Column names from the "[FieldNames]" (or "[FiledNames]") section; true when any name is known.
    bool ReadFieldNames() { return _curSection->ReadFieldNames(m_dic_FieldIndex); }
    // The column of a field name (case ignored), or -1.
    int GetFieldIndex(std::string_view fieldName) const;
    const std::unordered_map<std::string, int>& FieldIndex() const { return m_dic_FieldIndex; }
    void _OutputDebug(std::string_view) const {}

    // --- Fields ---
    bool UseSubSection = false;
    std::vector<char16_t> ColumnSeperators{u'\t'};
    char16_t ColumnSeperator = u'\t';
    std::string FileName;

    // The rows of the last load, in file order.
    const RowList& Rows() const { return m_list_Rows; }

  protected:
    BasicDataReader() : _curSection(std::make_unique<SectionT>(static_cast<Self*>(this), "")) { _clear(); }
    ~BasicDataReader() = default;

    Self& self() { return static_cast<Self&>(*this); }

    void _clear() {
        m_list_Rows.clear();
        m_rowStore.Clear();
        m_cells.Clear();
        m_texts.clear();
        m_sharedTexts.clear();
        _curSection->Clear();
    }
    // Parses one line into a row of this reader; stores it, or hands a data row to the binder. With `kept` the line
    // lies in a text the reader keeps (KeepText), so the row's cells only point into it.
    void StoreParsed(std::string_view line, IRowBindee* binder, bool kept = false);
    // Keeps a text for as long as the rows that point into it; its view.
    std::string_view KeepText(std::string text) {
        m_texts.push_back(std::make_unique<std::string>(std::move(text)));
        return *m_texts.back();
    }
    // The plain parser's row (while UseOptimize is off).
    bool __parse_row(std::string_view line);
    // Lines read one by one (CR, LF or CR LF), capacity preset to 2000 rows.
    void ParseLinesAnyEnd(std::string text, bool trimBothEnds);
    // The whole-text CR LF split.
    void __parse_line_optimize(std::string_view strContext);
    // The section-filtered CR LF split.
    void __parse_line_optimize(std::string_view strContext, std::string_view strSection, IRowBindee* rowBindee);
    // The plain parser over a whole text: CR LF lines, empty ones dropped.
    void __parse_line(std::string_view strContext);
    // Writes the text with an encoding, unscrambles a container and reads it back.
    std::string BytePass(std::string_view text, TextEncoding textEncoding);
    // The whole stream from its start, unscrambled when it holds a container.
    std::string ReadHooked(std::istream& stream);
    template <class T>
    bool ReadTyped(std::string_view keyName, T* value, T defaultValue, bool raising);

    RowList m_list_Rows;
    RowStore<RowT> m_rowStore;
    CellArena m_cells;
    std::vector<std::unique_ptr<std::string>> m_texts;
    // Texts shared with their owner that rows point into.
    std::vector<std::shared_ptr<const std::string>> m_sharedTexts;
    std::vector<std::string_view> m_scratchCells;
    std::unordered_map<std::string, int> m_dic_FieldIndex;
    std::unique_ptr<SectionT> _curSection;
    TextEncoding encoding = kDefaultEncoding;
    std::unique_ptr<Self> m_missingSectionReader;

    static inline bool s_optimize = true;
    static inline bool s_editorMode = false;
};

// ---------------------------------------------------------------------------------------------------------------

#define FEN_BASIC_READER template <class Self, class RowT, class SectionT, class StrT>
#define FEN_BASIC_READER_T BasicDataReader<Self, RowT, SectionT, StrT>

FEN_BASIC_READER
void FEN_BASIC_READER_T::StoreParsed(std::string_view line, IRowBindee* binder, bool kept) {
    if (kept && binder == nullptr && line.size() < 1024) {
        // Cells cut straight into the views the row keeps. The room made is the worst case, one view a byte, so long
        // lines take the copying way below instead.
        std::string_view* cells = m_cells.Reserve(line.size() + 1);
        std::size_t count = 0;
        const LineKind kind = ParseLineInto(line, Separator(ColumnSeperator).View(), cells, &count);
        m_cells.Commit(count);
        RowT* row = m_rowStore.Make(static_cast<Self*>(this));
        row->LineType = kind;
        row->values.Borrow(cells, static_cast<std::uint32_t>(count));
        StoreRow(m_list_Rows, row);
        return;
    }
    m_scratchCells.clear();
    const LineKind kind = ParseLine(line, Separator(ColumnSeperator).View(), m_scratchCells);
    const auto count = static_cast<std::uint32_t>(m_scratchCells.size());
    if (binder != nullptr) {
        if (kind == LineKind::LINE_DATA) {
            // The line outlives the call; a binder that keeps the row copies it, and copies hold their own text.
            RowT row(static_cast<Self*>(this));
            row.LineType = kind;
            row.values.Borrow(m_scratchCells.data(), count);
            binder->ReadFrom(row);
        }
        return;
    }
    RowT* row = m_rowStore.Make(static_cast<Self*>(this));
    row->LineType = kind;
    if (kept) {
        row->values.Borrow(m_cells.Store(m_scratchCells), count);
    } else {
        for (std::string_view cell : m_scratchCells) {
            row->values.emplace_back(cell);
        }
    }
    StoreRow(m_list_Rows, row);
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::__parse_row_optimize(std::string_view line, int nStartLine, int nLineLength,
                                              IRowBindee* bindingRow) {
    if (!(nStartLine == 0 && nLineLength == 0)) {
        if (nStartLine < 0 || nLineLength < 0 || static_cast<std::size_t>(nStartLine) > line.size()) {
            return false;
        }
        line = line.substr(static_cast<std::size_t>(nStartLine), static_cast<std::size_t>(nLineLength));
    }
    StoreParsed(line, bindingRow);
    return true;
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::__parse_row(std::string_view line) {
    RowT* row = m_rowStore.Make(static_cast<Self*>(this));
    row->LineType = ParsePlainRow(line, ColumnSeperators, row->values);
    StoreRow(m_list_Rows, row);
    return true;
}

FEN_BASIC_READER
void FEN_BASIC_READER_T::ParseLinesAnyEnd(std::string whole, bool trimBothEnds) {
    m_list_Rows.reserve(2000);
    const bool optimize = UseOptimize();
    const std::string_view text = KeepText(std::move(whole));
    ForEachLineAnyEnd(text, [&](std::string_view line) {
        if (optimize) {
            StoreParsed(line, nullptr, true);
        } else {
            __parse_row(trimBothEnds ? Trim(line) : TrimStart(line));
        }
    });
}

FEN_BASIC_READER
void FEN_BASIC_READER_T::__parse_line_optimize(std::string_view strContext) {
    ForEachLineCrLf(strContext, [this](std::string_view line) { StoreParsed(line, nullptr); });
}

FEN_BASIC_READER
void FEN_BASIC_READER_T::__parse_line_optimize(std::string_view strContext, std::string_view strSection,
                                               IRowBindee* rowBindee) {
    ForEachLineOfFirstSection(strContext, strSection, [&](std::string_view line) { StoreParsed(line, rowBindee); });
}

FEN_BASIC_READER
void FEN_BASIC_READER_T::__parse_line(std::string_view strContext) {
    m_list_Rows.reserve(2000);
    std::size_t start = 0;
    while (start <= strContext.size()) {
        std::size_t pos = strContext.find("\r\n", start);
        if (pos == std::string_view::npos) {
            pos = strContext.size();
        }
        const std::string_view line = strContext.substr(start, pos - start);
        if (!line.empty()) {
            __parse_row(TrimStart(line));
        }
        start = pos + 2;
    }
}

FEN_BASIC_READER
std::string FEN_BASIC_READER_T::BytePass(std::string_view text, TextEncoding textEncoding) {
    const std::string bytes = Unscramble(EncodeText(text, textEncoding));
    return DecodeText(bytes, textEncoding, true);
}

FEN_BASIC_READER
std::string FEN_BASIC_READER_T::ReadHooked(std::istream& stream) {
    if (SeekableLength(stream).has_value()) {
        stream.clear();
        stream.seekg(0);
        return Unscramble(ReadToEnd(stream));
    }
    return ReadToEnd(stream);
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::Load(std::string_view strFileName) {
    _clear();
    if (strFileName.empty()) {
        return false;
    }
    const std::optional<std::string> path = self().ResolveFileName(strFileName);
    if (!path) {
        return false;
    }
    const std::string bytes = Unscramble(ReadFileBytes(*path));
    ParseLinesAnyEnd(DecodeText(bytes, kDefaultEncoding, true), false);
    return true;
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::Load(std::string_view strFileName, std::string_view strSection, IRowBindee* rowBindee) {
    _clear();
    if (strFileName.empty()) {
        return false;
    }
    const std::string name(strFileName);
    if (!FileExists(name)) {
        ReportMissingFile(name);
        return false;
    }
    const std::string bytes = Unscramble(ReadFileBytes(name));
    const std::string text = DecodeText(bytes, kDefaultEncoding, true);
    FileName = name;
    return LoadFrom(text, strSection, rowBindee);
}

FEN_BASIC_READER
std::string FEN_BASIC_READER_T::GetFileString(std::string_view strFileName) {
    _clear();
    if (strFileName.empty()) {
        return "";
    }
    const std::optional<std::string> path = self().ResolveFileName(strFileName);
    if (!path) {
        return "";
    }
    return DecodeText(Unscramble(ReadFileBytes(*path)), kDefaultEncoding, true);
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::LoadFrom(std::string_view strContext, TextEncoding _encoding) {
    encoding = _encoding;
    return self().LoadFrom(strContext);
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::LoadFrom(std::string_view strContext, IBindee* bindee) {
    _clear();
    const std::string text = BytePass(strContext, kDefaultEncoding);
    self().LoadFrom(std::string_view(text));
    return bindee != nullptr && bindee->ReadFrom(self());
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::LoadFrom(std::string_view strContext, std::string_view strSection, IRowBindee* rowBindee) {
    _clear();
    const std::string text = BytePass(strContext, kDefaultEncoding);
    __parse_line_optimize(text, strSection, rowBindee);
    return true;
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::LoadFrom(std::istream& stream) {
    _clear();
    const std::string bytes = ReadHooked(stream);
    ParseLinesAnyEnd(DecodeText(bytes, encoding, true), true);
    return true;
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::LoadFrom(std::istream& stream, TextEncoding _encoding) {
    encoding = _encoding;
    return LoadFrom(stream);
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::LoadFrom(const std::vector<std::uint8_t>& bytes) {
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    return LoadFrom(stream);
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::LoadFrom(std::istream& stream, IBindee* bindee) {
    try {
        _clear();
        const std::string text = DecodeText(ReadHooked(stream), kDefaultEncoding, true);
        return LoadFrom(std::string_view(text), bindee);
    } catch (const std::exception&) {
        return false;
    }
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::LoadFrom(const std::vector<std::uint8_t>& bytes, IBindee* bindee) {
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    return LoadFrom(stream, bindee);
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::LoadFrom(std::istream& stream, std::string_view strSection, IRowBindee* rowBindee) {
    _clear();
    const std::string text = DecodeText(ReadHooked(stream), kDefaultEncoding, true);
    return LoadFrom(std::string_view(text), strSection, rowBindee);
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::LoadFrom(const std::vector<std::uint8_t>& bytes, std::string_view strSection,
                                  IRowBindee* bindee) {
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    return LoadFrom(stream, strSection, bindee);
}

FEN_BASIC_READER
std::unique_ptr<Self> FEN_BASIC_READER_T::FromContext(std::string_view context) {
    auto reader = std::make_unique<Self>();
    if (!reader->LoadFrom(context)) {
        return nullptr;
    }
    return reader;
}

FEN_BASIC_READER
HookedStream FEN_BASIC_READER_T::GetFileStream(std::string_view filename) {
    std::string bytes = ReadFileBytes(std::string(filename));
    return HookedStream(std::make_unique<std::istringstream>(Unscramble(std::move(bytes))));
}

FEN_BASIC_READER
HookedStream FEN_BASIC_READER_T::GetFileStream(std::istream& stream) {
    const auto length = SeekableLength(stream);
    if (!length.has_value()) {
        return HookedStream(stream);
    }
    stream.clear();
    stream.seekg(0);
    const std::string head = ReadBytes(stream, 24);
    stream.clear();
    stream.seekg(0);
    if (!IsContainerHeader(head, *length)) {
        return HookedStream(stream);
    }
    auto decoded = Decrypt(stream, static_cast<std::uint32_t>(*length));
    if (!decoded) {
        throw UnscrambleError("the container could not be unscrambled");
    }
    return HookedStream(std::move(decoded));
}

FEN_BASIC_READER
std::unique_ptr<std::istream> FEN_BASIC_READER_T::Decrypt(std::istream& _stream, std::uint32_t _uiFileSize) {
    const std::string bytes = ReadBytes(_stream, _uiFileSize);
    if (!IsContainer(bytes)) {
        return nullptr;
    }
    try {
        return std::make_unique<std::istringstream>(Unscramble(bytes));
    } catch (const UnscrambleError&) {
        return nullptr;
    }
}

FEN_BASIC_READER
SectionT& FEN_BASIC_READER_T::operator[](std::string_view sectionName) {
    if (_curSection->FindSection(sectionName)) {
        return *_curSection;
    }
    // A section over an empty reader of its own: it enumerates nothing and its key lookups raise.
    if (!m_missingSectionReader) {
        m_missingSectionReader = std::make_unique<Self>();
    }
    m_missingSectionReader->_clear();
    return m_missingSectionReader->CurrentSection();
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::ReadSection(std::string_view sectionName, std::string& output) {
    for (const RowT& row : (*this)[sectionName]) {
        output += row.ToDataString();
        output += '\n';
    }
    return true;
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::ReadSection(std::string_view sectionName, std::string* output, std::string_view) {
    std::string text;
    ReadSection(sectionName, text);
    *output = std::move(text);
    return true;
}

FEN_BASIC_READER
StrT FEN_BASIC_READER_T::ReadKeyData(std::string_view keyName) {
    const std::string key = ToLower(keyName);
    _curSection->BeginKeyLookup();
    for (const RowT& row : *_curSection) {
        const std::string text = row.ToDataString();
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        if (StartsWith(ToLower(TrimStart(std::string_view(text).substr(0, equals))), key)) {
            StrT value;
            value.str = std::string(Trim(std::string_view(text).substr(equals + 1)));
            return value;
        }
    }
    return StrT::Empty();
}

FEN_BASIC_READER
bool FEN_BASIC_READER_T::ReadKeyData(std::string_view keyName, std::string* value, std::string_view default_value) {
    if (!self().ReadKeyDataNoException(keyName, value, default_value)) {
        self().ThrowNoKeyData(keyName);
    }
    return true;
}

FEN_BASIC_READER
template <class T>
bool FEN_BASIC_READER_T::ReadTyped(std::string_view keyName, T* value, T defaultValue, bool raising) {
    *value = defaultValue;
    std::string text;
    if (raising) {
        ReadKeyData(keyName, &text, "");
    } else if (!self().ReadKeyDataNoException(keyName, &text, "")) {
        return false;
    }
    if constexpr (std::is_same_v<T, bool>) {
        const std::string lower = ToLower(text);
        std::int32_t number = 0;
        if (lower.find("true") != std::string::npos) {
            *value = true;
        } else if (lower.find("false") != std::string::npos) {
            *value = false;
        } else if (ParseInteger(lower, &number)) {
            *value = number != 0;
        } else {
            return false;
        }
        return true;
    } else {
        T parsed{};
        bool ok = false;
        if constexpr (std::is_integral_v<T>) {
            ok = ParseInteger(text, &parsed);
        } else {
            ok = ParseReal(text, &parsed);
        }
        *value = ok ? parsed : T{};
        return ok;
    }
}

#define FEN_TYPED_KEY(T)                                                                        \
    FEN_BASIC_READER                                                                            \
    bool FEN_BASIC_READER_T::ReadKeyData(std::string_view keyName, T* value, T defalut_value) { \
        return ReadTyped(keyName, value, defalut_value, true);                                  \
    }

FEN_TYPED_KEY(std::int32_t)
FEN_TYPED_KEY(std::uint32_t)
FEN_TYPED_KEY(std::int16_t)
FEN_TYPED_KEY(std::uint16_t)
FEN_TYPED_KEY(std::int64_t)
FEN_TYPED_KEY(std::uint64_t)
FEN_TYPED_KEY(float)
FEN_TYPED_KEY(double)
FEN_TYPED_KEY(bool)

#undef FEN_TYPED_KEY

FEN_BASIC_READER
int FEN_BASIC_READER_T::GetFieldIndex(std::string_view fieldName) const {
    const auto it = m_dic_FieldIndex.find(ToLower(fieldName));
    return it == m_dic_FieldIndex.end() ? -1 : it->second;
}

#undef FEN_BASIC_READER
#undef FEN_BASIC_READER_T

}  // namespace DataFile
