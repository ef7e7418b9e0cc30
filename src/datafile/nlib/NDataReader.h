#pragma once
// The library's older data-file reader: the same design and line format as TsLibs::TsDataReader, differing where
// the older rules say: a hashed file name replaces the plain one while hashing is on, a whole text loads line by
// line (CR, LF or CR LF), a key row is read whole and keeps its case, vectors, warnings from the row getters, and
// exceptions that log themselves. Output parameters are pointers; in/out parameters references.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "datafile/common/BasicDataReader.h"
#include "datafile/nlib/NDataReaderRow.h"
#include "datafile/nlib/NDataSection.h"
#include "datafile/nlib/NDataStr.h"

namespace NLibCs {

class NDataReader : public DataFile::BasicDataReader<NDataReader, NDataReaderRow, NDataSection, NDataStr> {
  public:
    // An empty reader with a cleared cursor.
    NDataReader();
    ~NDataReader();

    using BasicDataReader::LoadFrom;
    // A whole text, written with the reader's encoding into a stream and read back line by line: lines end at CR,
    // LF or CR LF.
    bool LoadFrom(std::string_view strContext);
    // A new reader loaded from a file (`flag` sets UseFileNameEncryption); null when the load gave false.
    static std::unique_ptr<NDataReader> FromFile(std::string_view filename, bool flag);

    // EncryptedFileName while UseFileNameEncryption is on, else FileName.
    const std::string& GetName() const { return UseFileNameEncryption ? EncryptedFileName : FileName; }

    // key=value lookup over the whole row: the text after its first "=", trimmed, its case, TABs and further "="
    // kept; false and the default when no row has the key.
    bool ReadKeyDataNoException(std::string_view keyName, std::string* value, std::string_view default_value);
    // Typed lookups over that one: false with the default for a missing key, false and zero for a value that does
    // not parse; bool takes "true"/"false" anywhere in the text or an integer (non-zero is true).
    bool ReadKeyDataNoException(std::string_view keyName, std::int16_t* value, std::int16_t defalut_value);
    bool ReadKeyDataNoException(std::string_view keyName, std::int16_t* value);
    bool ReadKeyDataNoException(std::string_view keyName, std::uint16_t* value, std::uint16_t defalut_value);
    bool ReadKeyDataNoException(std::string_view keyName, std::uint16_t* value);
    bool ReadKeyDataNoException(std::string_view keyName, std::int32_t* value, std::int32_t defalut_value);
    bool ReadKeyDataNoException(std::string_view keyName, std::int32_t* value);
    bool ReadKeyDataNoException(std::string_view keyName, std::uint32_t* value, std::uint32_t defalut_value);
    bool ReadKeyDataNoException(std::string_view keyName, std::uint32_t* value);
    bool ReadKeyDataNoException(std::string_view keyName, std::int64_t* value, std::int64_t defalut_value);
    bool ReadKeyDataNoException(std::string_view keyName, std::int64_t* value);
    bool ReadKeyDataNoException(std::string_view keyName, std::uint64_t* value, std::uint64_t defalut_value);
    bool ReadKeyDataNoException(std::string_view keyName, std::uint64_t* value);
    bool ReadKeyDataNoException(std::string_view keyName, float* value, float defalut_value);
    bool ReadKeyDataNoException(std::string_view keyName, float* value);
    bool ReadKeyDataNoException(std::string_view keyName, double* value, double defalut_value);
    bool ReadKeyDataNoException(std::string_view keyName, double* value);
    bool ReadKeyDataNoException(std::string_view keyName, bool* value, bool defalut_value);
    bool ReadKeyDataNoException(std::string_view keyName, bool* value);

    using BasicDataReader::ReadKeyData;
    // Vectors over the raising lookup: a missing key raises NoKeyDataException; a text that is not a vector of
    // that size gives false and keeps the default (the zero vector without one).
    bool ReadKeyData(std::string_view keyName, glm::vec2* value, glm::vec2 defalut_value);
    bool ReadKeyData(std::string_view keyName, glm::vec2* value);
    bool ReadKeyData(std::string_view keyName, glm::vec3* value, glm::vec3 defalut_value);
    bool ReadKeyData(std::string_view keyName, glm::vec3* value);
    bool ReadKeyData(std::string_view keyName, glm::vec4* value, glm::vec4 defalut_value);
    bool ReadKeyData(std::string_view keyName, glm::vec4* value);

    // The vector text form (see DataFile::SplitCoord).
    static std::vector<std::string> __SplitCoord(std::string_view data);
    // A row without owner, columns or kind, shared by every reader (no operation hands it out).
    static const Row& EMPTY_ROW();
    // Declared and never implemented: raises DataFile::NotImplementedError whatever `p` is.
    [[noreturn]] static void Assert(bool p);

    std::string EncryptedFileName;
    bool UseFileNameEncryption = false;

  private:
    friend BasicDataReader;

    // While hashing is on and EditorMode off, the hashed name in the absolute name's folder (the plain name is
    // never tried); otherwise the name as given. Reports a missing file and gives none.
    std::optional<std::string> ResolveFileName(std::string_view strFileName);
    [[noreturn]] void ThrowNoKeyData(std::string_view keyName);
    template <class V>
    bool ReadVector(std::string_view keyName, V* value, V defaultValue);
};

}  // namespace NLibCs
