#pragma once
// The cloud backup's payload: a Dictionary<string, object> of boxed Int64 and Int32 values in the .NET remoting
// binary format. NrbfEncoder.h writes it as the runtime's own serializer does; NrbfDecoder.h reads it back strictly.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fen::nrbf {

// One pair of the dictionary: a UTF-8 key and its boxed value (Int32 when isInt32, otherwise Int64).
struct Entry {
    std::string key;
    std::int64_t value = 0;
    bool isInt32 = false;

    bool operator==(const Entry&) const = default;
};

// Most pairs either side accepts; the decoder's object cap follows from it.
inline constexpr std::size_t kMaxEntries = 4096;
// Most objects (records with an object id) the decoder accepts in one stream.
inline constexpr std::size_t kMaxObjects = 2 * kMaxEntries + 16;

}  // namespace fen::nrbf
