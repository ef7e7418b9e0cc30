// The older reader's own key lookups: the whole row, its case kept, typed forms that do not raise, and vectors.

#include "datafile/common/CellParse.h"
#include "datafile/nlib/NDataReader.h"
#include "datafile/nlib/NLibCsExceptions.h"

namespace NLibCs {

// Walks the rows of the current section and takes the first match. The default is stored before
// the search, so a miss needs no further write.
bool NDataReader::ReadKeyDataNoException(std::string_view keyName, std::string* value, std::string_view default_value) {
    *value = std::string(default_value);
    const std::string key = DataFile::ToLower(keyName);
    // The lookup is announced to the section before its rows are walked; keep this ahead of the
    // loop.
    _curSection->BeginKeyLookup();
    for (const Row& row : *_curSection) {
        const std::string text = row.ToDataString();
        const std::size_t equals = text.find('=');
        // A row without "=" holds no key and is passed over.
        if (equals == std::string::npos) {
            continue;
        }
        // Both sides are lower-cased for the comparison only; the value is cut from the untouched
        // text. The left part is tested for starting with the key, so "  Speed = Fast=1" answers
        // "speed" with "Fast=1", the space before the first "=" doing no harm.
        if (DataFile::StartsWith(DataFile::ToLower(DataFile::TrimStart(std::string_view(text).substr(0, equals))),
                                 key)) {
            *value = std::string(DataFile::Trim(std::string_view(text).substr(equals + 1)));
            return true;
        }
    }
    return false;
}

// Defines two overloads for one type. The one without a default passes T{}, which is zero for
// numbers and false for bool.
#define FEN_TYPED_NO_EXCEPTION(T)                                                                   \
    bool NDataReader::ReadKeyDataNoException(std::string_view keyName, T* value, T defalut_value) { \
        return ReadTyped(keyName, value, defalut_value, false);                                     \
    }                                                                                               \
    bool NDataReader::ReadKeyDataNoException(std::string_view keyName, T* value) {                  \
        return ReadTyped(keyName, value, T{}, false);                                               \
    }

FEN_TYPED_NO_EXCEPTION(std::int16_t)
FEN_TYPED_NO_EXCEPTION(std::uint16_t)
FEN_TYPED_NO_EXCEPTION(std::int32_t)
FEN_TYPED_NO_EXCEPTION(std::uint32_t)
FEN_TYPED_NO_EXCEPTION(std::int64_t)
FEN_TYPED_NO_EXCEPTION(std::uint64_t)
FEN_TYPED_NO_EXCEPTION(float)
FEN_TYPED_NO_EXCEPTION(double)
FEN_TYPED_NO_EXCEPTION(bool)

#undef FEN_TYPED_NO_EXCEPTION

template <class V>
bool NDataReader::ReadVector(std::string_view keyName, V* value, V defaultValue) {
    *value = defaultValue;
    // The default is already in place here, so it is what the caller's variable holds if the
    // lookup below raises for a missing key.
    std::string text;
    ReadKeyData(keyName, &text, "");
    // Four floats suffice for the largest vector used, glm::vec4. Parsing into this scratch array
    // keeps a half-read text out of `*value`.
    float parts[4] = {};
    if (!DataFile::ParseVector(text, V::length(), parts)) {
        return false;
    }
    // For a glm::vec2, length() is 2, so "(1.5, -2)" fills x with 1.5 and y with -2.
    for (int i = 0; i < V::length(); ++i) {
        (*value)[i] = parts[i];
    }
    return true;
}

bool NDataReader::ReadKeyData(std::string_view keyName, glm::vec2* value, glm::vec2 defalut_value) {
    return ReadVector(keyName, value, defalut_value);
}
bool NDataReader::ReadKeyData(std::string_view keyName, glm::vec2* value) {
    return ReadVector(keyName, value, glm::vec2(0.0f));
}
bool NDataReader::ReadKeyData(std::string_view keyName, glm::vec3* value, glm::vec3 defalut_value) {
    return ReadVector(keyName, value, defalut_value);
}
bool NDataReader::ReadKeyData(std::string_view keyName, glm::vec3* value) {
    return ReadVector(keyName, value, glm::vec3(0.0f));
}
bool NDataReader::ReadKeyData(std::string_view keyName, glm::vec4* value, glm::vec4 defalut_value) {
    return ReadVector(keyName, value, defalut_value);
}
bool NDataReader::ReadKeyData(std::string_view keyName, glm::vec4* value) {
    return ReadVector(keyName, value, glm::vec4(0.0f));
}

// Private, but the friend declaration lets the base class call it. The exception is built from the
// reader, its current section and the key asked for.
void NDataReader::ThrowNoKeyData(std::string_view keyName) {
    throw NoKeyDataException(*this, *_curSection, keyName);
}

}  // namespace NLibCs
