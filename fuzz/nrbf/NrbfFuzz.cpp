// Feeds arbitrary bytes to the backup decoder. Whatever it accepts must encode again and decode to the same pairs;
// whatever it refuses must come with a reason and no pairs.

#include <cstdint>
#include <cstdlib>

#include "platform/runtime/NrbfDecoder.h"
#include "platform/runtime/NrbfEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fen::nrbf::DecodeResult decoded = fen::nrbf::DecodeDictionary({data, size});
    if (!decoded.Ok()) {
        if (!decoded.entries.empty()) {
            std::abort();
        }
        return 0;
    }
    const fen::nrbf::EncodeResult encoded = fen::nrbf::EncodeDictionary(decoded.entries);
    if (!encoded.Ok()) {
        std::abort();
    }
    const fen::nrbf::DecodeResult again = fen::nrbf::DecodeDictionary(encoded.bytes);
    if (!again.Ok() || again.entries != decoded.entries) {
        std::abort();
    }
    return 0;
}
