#pragma once
// The data-file reader the game's tables load through: tab-separated, sectioned text into rows, one section cursor,
// typed cells. Output parameters are pointers (the caller's variable, never null); in/out parameters references.
//
// The table load (LoadFromResources, BeginSection, the enumeration, the row getters) links without the rest: the
// other loaders, the walks and key lookups are instantiated only where called, and the scrambling container, the
// hashed names and the cell values live in translation units of their own.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "datafile/common/BasicDataReader.h"
#include "datafile/ts/TsDataReaderRow.h"
#include "datafile/ts/TsDataSection.h"
#include "datafile/ts/TsDataStr.h"

namespace TsLibs {

class TsDataReader : public DataFile::BasicDataReader<TsDataReader, TsDataReaderRow, TsDataSection, TsDataStr> {
  public:
    // Receives each data row of the wanted section in immediate mode.
    using RowDataCallback = std::function<bool(const Row& row)>;

    // An empty reader with a cleared cursor.
    TsDataReader();
    ~TsDataReader();

    // Appends one row per line of the stream (UTF-8 unless a byte-order mark says otherwise; CR, LF or CR LF); true
    // when the whole stream was read. On a failure the rows before it stay. Does not clear, does not unscramble.
    bool LoadFromResources(std::istream& stream);
    // The same over bytes already in memory, which the reader keeps: its rows point into them.
    bool LoadFromResources(std::string bytes);
    // The same over bytes shared with their owner: the reader holds them while its rows point into them and copies
    // them only when they must be decoded. Null reads as an empty text.
    bool LoadFromResources(std::shared_ptr<const std::string> bytes);

    using BasicDataReader::LoadFrom;
    // A whole text (written with the reader's encoding and read back, unscrambled when it holds a container);
    // lines end at CR LF only.
    bool LoadFrom(std::string_view strContext);
    // A file in immediate mode: the data rows of every section named `strSection` go to the callback; no row is
    // stored.
    bool LoadImmediate(std::string_view strFileName, std::string_view strSection, const RowDataCallback& dataCallback);
    // Immediate mode over a text (not unscrambled) or bytes.
    bool LoadFromImmediate(std::string_view strContext, std::string_view readImmediateSector,
                           const RowDataCallback& dataCallback);
    bool LoadFromImmediate(const std::vector<std::uint8_t>& bytes, std::string_view strSector,
                           const RowDataCallback& dataCallback);
    // A new reader loaded from a file; null when the load gave false.
    static std::unique_ptr<TsDataReader> FromFile(std::string_view filename, bool useMD5);

    // MD5FileName while UseMD5 is on, else FileName.
    const std::string& GetName() const { return UseMD5 ? MD5FileName : FileName; }

    // key=value lookup reading column 0 lower-cased: the text after its first "=" up to the next, trimmed; false and
    // the default when no row has the key.
    bool ReadKeyDataNoException(std::string_view keyName, std::string* value, std::string_view default_value);

    std::string MD5FileName;
    bool UseMD5 = false;

  private:
    friend BasicDataReader;

    // The plain name made absolute; when it does not exist, UseMD5 is on and EditorMode off, the hashed name in the
    // same folder. Reports a missing file and gives none.
    std::optional<std::string> ResolveFileName(std::string_view strFileName);
    [[noreturn]] void ThrowNoKeyData(std::string_view keyName);
    bool LoadResourceBytes(std::string bytes, bool complete);
    // Whether the one-walk load reads these bytes: UTF-8 by their mark, TAB-separated.
    bool WalksClean(std::string_view bytes) const;
    // Rows from bytes the reader keeps for as long as its rows: cut straight from them when they are clean UTF-8, else
    // from their decoded text.
    void LoadCleanOrDecoded(std::string_view kept);
    void __parse_line_optimize_immediate(std::string_view strContext, std::string_view strSection,
                                         const RowDataCallback& dataCallback);
    void __parse_row_optimize_immediate(std::string_view line, std::string_view strSection,
                                        const RowDataCallback& dataCallback);

    std::string m_strCurrentReadSection;
    bool m_bIsReadSection = false;
};

}  // namespace TsLibs
