#pragma once
// The data-file reader the game's tables load through: tab-separated, sectioned text into rows, one section cursor,
// typed cells. Output parameters are pointers (the caller's variable, never null); in/out parameters references.
//
// What the table load needs (this header, TsDataReader.cpp, TsDataReaderRow.cpp) links without the rest: the
// loaders by name, text, bytes and stream (TsDataReaderLoaders.cpp), the walks, key lookups and field names
// (TsDataReaderKeys.cpp) and the scrambling container are separate translation units.

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datafile/common/RowData.h"
#include "datafile/common/RowEnumerator.h"
#include "datafile/common/Sample.h"
#include "datafile/common/Streams.h"
#include "datafile/common/TextCodec.h"

namespace NLibCs {
class NDataStr;
}

namespace TsLibs {

class TsDataSection;
class TsDataStr;

class TsDataReader {
  public:
    // One line of a data file.
    class Row : public DataFile::RowData {
      public:
        using TYPE = DataFile::LineKind;

        // The shared row with no owner, no columns and LINE_NONE that the cursor yields outside the rows.
        static const Row& EMPTY();

        Row() = default;
        explicit Row(TsDataReader* owner) : _owner(owner) {}

        // Typed cells: the immediate-mode columns first, then the column list; the first text that converts gives
        // the value and true. Otherwise the output is zero (false for bool) and the result false; nothing raises.
        // Integers: white space around, a leading sign, decimal digits in range. Reals: also a decimal point,
        // group separators and an exponent. bool: exactly "1"/"true" or "0"/"false".
        bool GetColumn(int index, std::int32_t* output) const;
        bool GetColumn(int index, std::uint32_t* output) const;
        bool GetColumn(int index, std::int64_t* output) const;
        bool GetColumn(int index, std::uint64_t* output) const;
        bool GetColumn(int index, std::int16_t* output) const;
        bool GetColumn(int index, std::uint16_t* output) const;
        bool GetColumn(int index, std::uint8_t* output) const;
        bool GetColumn(int index, std::int8_t* output) const;
        bool GetColumn(int index, float* output) const;
        bool GetColumn(int index, double* output) const;
        bool GetColumn(int index, bool* output) const;
        // The column's text with the escapes replaced; "(null)" and false past the last column.
        bool GetColumn(int index, std::string* output) const;
        // The column's text, with the escapes replaced when `bAutoReplace`; "(null)" and false past the last column.
        bool GetColumn(int index, std::string* output, bool bAutoReplace) const;
        // The column's text without replacement, "(null)" when absent.
        std::string GetColumn(int index) const;
        std::string GetColumn(int index, bool bAutoReplace) const;

        const std::vector<std::string>& Values() const { return values; }
        // The immediate-mode columns; null for rows of every other loader.
        const std::vector<std::string>* ArrValues() const { return arrValues ? &*arrValues : nullptr; }
        // The immediate-mode column count when it holds any column, else the column list's.
        int ColumnCount() const;
        // "LINE_DATA: X" (no columns), "LINE_DATA:\tcol" (one), "LINE_DATA:\ta|b|" (more).
        std::string ToString() const { return Dump(); }

        // Parses `nLineLength` characters from `nStartLine` of `line` (0 and 0: the whole line) into this row.
        void __parse_from(std::string_view line, int nStartLine, int nLineLength, char16_t seperator);
        void __parse_from(std::string_view line);
        // The immediate-mode parse: the columns go to ArrValues.
        void __parse_from_immediate(std::string_view line, char16_t seperator);

        // The cell texts as values (no replacement; "(null)" past the last column).
        NLibCs::NDataStr operator[](int columnInndex) const;
        // By the owner's field names (read again at each call, moving its cursor); index 0 without an owner.
        NLibCs::NDataStr operator[](std::string_view columnName) const;
        // Replaces each sample by column i converted to the sample's type; false at the first missing column,
        // failed conversion or sample without conversion (the samples before it keep their new values).
        bool GetColumn(std::vector<DataFile::Sample>& args) const;
        // LINE_NONE, no columns, no immediate-mode columns.
        void Clear();
        void _OutputDebug(std::string_view) const {}

        TsDataReader* _owner = nullptr;
        std::optional<std::vector<std::string>> arrValues;

      private:
        const std::string* ColumnText(int index, int which) const;
        template <class T>
        bool GetTyped(int index, T* output) const;
    };

    // Receives a whole reader once after a load.
    class IBindee {
      public:
        virtual ~IBindee() = default;
        virtual bool ReadFrom(TsDataReader& dr) = 0;
    };

    // Receives each data row of a binding load; the rows are not stored.
    class IRowBindee {
      public:
        virtual ~IRowBindee() = default;
        virtual bool ReadFrom(const Row& tsRow) = 0;
    };

    // Receives each data row of the wanted section in immediate mode.
    using RowDataCallback = std::function<bool(const Row& row)>;

    using Enumerator = DataFile::RowEnumerator<Row>;

    // A second row enumerator over the reader's cursor (nothing in the library creates one).
    class _RowEnum {
      public:
        explicit _RowEnum(TsDataReader* dr) : _dr(dr) {}
        // One row on; whether the section goes on.
        bool MoveNext();
        // Back to the section's start.
        void Reset();
        const Row& Current() const;
        TsDataReader* _dr;
    };

    // An empty reader with a cleared cursor.
    TsDataReader();
    ~TsDataReader();
    TsDataReader(const TsDataReader&) = delete;
    TsDataReader& operator=(const TsDataReader&) = delete;

    // --- Loading line by line from a stream, finding a section, enumerating it ---

    // Appends one row per line of the stream (UTF-8 unless a byte-order mark says otherwise; CR, LF or CR LF); true
    // when the whole stream was read. On a failure the rows before it stay. Does not clear, does not unscramble.
    bool LoadFromResources(std::istream& stream);
    // Puts the cursor on the named section; true when found (and for an empty name).
    bool BeginSection(std::string_view sectionName);
    // The row under the cursor, or Row::EMPTY() outside the rows.
    const Row& CurrentRow();
    // True once the cursor has left its section.
    bool IsEndOfSection();
    // The data rows from the cursor to the section's end, walking the reader's own cursor.
    Enumerator GetEnumerator();
    Enumerator::Iterator begin() { return GetEnumerator().begin(); }
    std::default_sentinel_t end() { return {}; }
    // Empties the rows and clears the cursor; the reader can be loaded again.
    void Dispose();

    // Parses a line (the range of `nLineLength` characters from `nStartLine`; 0 and 0 mean the whole text) and
    // stores it, or with a binder hands a data row to it and stores nothing.
    bool __parse_row_optimize(std::string_view line, int nStartLine, int nLineLength, IRowBindee* bindingRow);
    bool __parse_row_optimize(std::string_view line);

    // --- Further loaders (each but LoadFromResources clears the reader first) ---

    // A file by name; a missing file is looked for under its hashed name when UseMD5 is on and EditorMode off.
    // A missing file writes "{0} does not exist." to standard output and gives false; read failures raise.
    bool Load(std::string_view strFileName);
    // A file by its name as given (no hashing), only the first section whose header begins with `strSection`,
    // data rows handed to `rowBindee` (or stored without one).
    bool Load(std::string_view strFileName, std::string_view strSection, IRowBindee* rowBindee);
    // A file in immediate mode: the data rows of every section named `strSection` go to the callback.
    bool LoadImmediate(std::string_view strFileName, std::string_view strSection, const RowDataCallback& dataCallback);
    // The whole text of a file ("" when missing).
    std::string GetFileString(std::string_view strFileName);
    // A whole text; lines end at CR LF only.
    bool LoadFrom(std::string_view strContext);
    bool LoadFrom(std::string_view strContext, DataFile::TextEncoding _encoding);
    // A whole text, then the binder's ReadFrom; its result.
    bool LoadFrom(std::string_view strContext, IBindee* bindee);
    bool LoadFrom(std::string_view strContext, std::string_view strSection, IRowBindee* rowBindee);
    // A stream; lines end at CR, LF or CR LF.
    bool LoadFrom(std::istream& stream);
    bool LoadFrom(std::istream& stream, DataFile::TextEncoding _encoding);
    bool LoadFrom(const std::vector<std::uint8_t>& bytes);
    // A stream's whole text through LoadFrom(text, bindee); any failure gives false.
    bool LoadFrom(std::istream& stream, IBindee* bindee);
    bool LoadFrom(const std::vector<std::uint8_t>& bytes, IBindee* bindee);
    bool LoadFrom(std::istream& stream, std::string_view strSection, IRowBindee* rowBindee);
    bool LoadFrom(const std::vector<std::uint8_t>& bytes, std::string_view strSection, IRowBindee* bindee);
    // Immediate mode over a text (no unscrambling) or bytes: no rows are stored.
    bool LoadFromImmediate(std::string_view strContext, std::string_view readImmediateSector,
                           const RowDataCallback& dataCallback);
    bool LoadFromImmediate(const std::vector<std::uint8_t>& bytes, std::string_view strSector,
                           const RowDataCallback& dataCallback);
    // A new reader loaded from a file or a text; null when the load gave false.
    static std::unique_ptr<TsDataReader> FromFile(std::string_view filename, bool useMD5);
    static std::unique_ptr<TsDataReader> FromContext(std::string_view context);
    bool ReadTo(IBindee* bindee);
    bool ReadToCurrentRow(IRowBindee* rowBindee);
    // The hashed file name: lower-case hexadecimal MD5 of the lower-cased file name, without extension.
    static std::string GetMD5(std::string_view str);
    // The stream to parse: a container's unscrambled bytes, or the file or stream itself. Raises
    // DataFile::UnscrambleError when a container refuses and DataFile::ReadError when the file cannot be read.
    DataFile::HookedStream GetFileStream(std::string_view filename);
    DataFile::HookedStream GetFileStream(std::istream& stream);
    // Reads `_uiFileSize` bytes and unscrambles them; null when the container refuses them.
    std::unique_ptr<std::istream> Decrypt(std::istream& _stream, std::uint32_t _uiFileSize);
    // The byte-order mark among the first bytes: sets `encoding` and gives the mark's length.
    static int CheckBOM(const std::vector<std::uint8_t>& bom, DataFile::TextEncoding* encoding);

    // MD5FileName while UseMD5 is on, else FileName.
    const std::string& GetName() const { return UseMD5 ? MD5FileName : FileName; }
    static bool UseOptimize();
    static void SetUseOptimize(bool value);
    static bool EditorMode();
    static void SetEditorMode(bool value);
    static const std::vector<std::string>& LineSeperators();
    DataFile::TextEncoding Encoding() const { return encoding; }

    // --- Walks, key lookups, field names ---

    // The cursor on the named section, or an empty section (which enumerates nothing) when it is missing.
    TsDataSection& operator[](std::string_view sectionName);
    TsDataSection& CurrentSection() { return *_curSection; }
    const Row& GetCurrentRow() { return CurrentRow(); }
    void FirstLine();
    int NextLine();
    int NextDataLine(bool bSubSection);
    // Past the last row.
    bool IsEOF();
    bool IsEndOfSubSection();
    // The first and next section of the file as the cursor; null at the end.
    TsDataSection* GetFirstSection();
    TsDataSection* GetNextSection();
    // The number of data rows of a section (the subsection name is not used).
    int GetRowCountAt(std::string_view sectionName, std::string_view strSubSectionName);
    // Appends each data row's text and a line end; true.
    bool ReadSection(std::string_view sectionName, std::string& output);
    bool ReadSection(std::string_view sectionName, std::string* output, std::string_view default_value);
    // key=value lookups in the current section (the first row whose key begins with `keyName`, case ignored).
    // The value from the whole row after its first "=", trimmed, case kept; the empty value when missing.
    TsDataStr ReadKeyData(std::string_view keyName);
    // The value from column 0 lower-cased, up to the next "=", trimmed; false and the default when missing.
    bool ReadKeyDataNoException(std::string_view keyName, std::string* value, std::string_view default_value);
    // As ReadKeyDataNoException, raising NoKeyDataException when the key is missing.
    bool ReadKeyData(std::string_view keyName, std::string* value, std::string_view default_value);
    // Typed: raise NoKeyDataException for a missing key; a value that does not parse gives false and zero. bool
    // takes "true"/"false" anywhere in the text or a non-zero integer.
    bool ReadKeyData(std::string_view keyName, std::int32_t* value, std::int32_t defalut_value);
    bool ReadKeyData(std::string_view keyName, std::int32_t* value);
    bool ReadKeyData(std::string_view keyName, std::uint32_t* value, std::uint32_t defalut_value);
    bool ReadKeyData(std::string_view keyName, std::uint32_t* value);
    bool ReadKeyData(std::string_view keyName, std::int16_t* value, std::int16_t defalut_value);
    bool ReadKeyData(std::string_view keyName, std::int16_t* value);
    bool ReadKeyData(std::string_view keyName, std::uint16_t* value, std::uint16_t defalut_value);
    bool ReadKeyData(std::string_view keyName, std::uint16_t* value);
    bool ReadKeyData(std::string_view keyName, std::int64_t* value, std::int64_t defalut_value);
    bool ReadKeyData(std::string_view keyName, std::int64_t* value);
    bool ReadKeyData(std::string_view keyName, std::uint64_t* value, std::uint64_t defalut_value);
    bool ReadKeyData(std::string_view keyName, std::uint64_t* value);
    bool ReadKeyData(std::string_view keyName, float* value, float defalut_value);
    bool ReadKeyData(std::string_view keyName, float* value);
    bool ReadKeyData(std::string_view keyName, double* value, double defalut_value);
    bool ReadKeyData(std::string_view keyName, double* value);
    bool ReadKeyData(std::string_view keyName, bool* value, bool defalut_value);
    bool ReadKeyData(std::string_view keyName, bool* value);
    // Column names from the "[FieldNames]" (or "[FiledNames]") section; true when any name is known.
    bool ReadFieldNames();
    // The column of a field name (case ignored), or -1.
    int GetFieldIndex(std::string_view fieldName);
    const std::unordered_map<std::string, int>& FieldIndex() const { return m_dic_FieldIndex; }
    void _OutputDebug(std::string_view) const {}

    // --- Fields ---
    bool UseSubSection = false;
    std::vector<char16_t> ColumnSeperators{u'\t'};
    char16_t ColumnSeperator = u'\t';
    std::string FileName;
    std::string MD5FileName;
    bool UseMD5 = false;

    // The row list (tests look at its capacity).
    const DataFile::RowList& Rows() const { return m_list_Rows; }

  private:
    friend class TsDataSection;

    void _clear();
    const Row& AsRow(const DataFile::RowData* row) const;
    void StoreParsed(std::string_view line, IRowBindee* binder);
    bool __parse_row(std::string_view line);
    void __parse_line_optimize(std::string_view strContext);
    void __parse_line_optimize(std::string_view strContext, std::string_view strSection, IRowBindee* rowBindee);
    void __parse_line_optimize_immediate(std::string_view strContext, std::string_view strSection,
                                         const RowDataCallback& dataCallback);
    void __parse_row_optimize_immediate(std::string_view line, std::string_view strSection,
                                        const RowDataCallback& dataCallback);
    void __parse_line(std::string_view strContext);
    std::optional<std::string> ResolveFileName(std::string_view strFileName);
    std::string BytePass(std::string_view text, DataFile::TextEncoding textEncoding);
    void ParseLinesAnyEnd(std::string_view text, bool trimBothEnds);
    template <class T>
    bool ReadTypedKey(std::string_view keyName, T* value, T defaultValue);

    std::string m_strCurrentReadSection;
    bool m_bIsReadSection = false;
    DataFile::RowList m_list_Rows;
    std::unordered_map<std::string, int> m_dic_FieldIndex;
    std::unique_ptr<TsDataSection> _curSection;
    DataFile::TextEncoding encoding = DataFile::TextEncoding::Utf8;
    std::unique_ptr<TsDataReader> m_missingSectionReader;
};

}  // namespace TsLibs
