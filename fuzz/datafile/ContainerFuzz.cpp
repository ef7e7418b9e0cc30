// The container decoder and the image kinds on arbitrary bytes: recognition and unscrambling must never read out
// of bounds, and whatever scrambles must unscramble to the same bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "datafile/common/FileHook.h"
#include "datafile/nlib/NEncrypt.h"
#include "datafile/ts/TsDataReader.h"

namespace {

using NLibCs::NEncrypt;

// Puts one input through NEncrypt's recognition, then for each of four kinds through decoding, a
// false length and a round trip, and last through Unscramble and the table reader. Refusing
// arbitrary bytes is a valid outcome when decoding; Check traps only when a promised result fails
// to hold.
void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Copies the bytes into a new buffer for each call, with both size fields set to the real length.
NEncrypt::enc_args Args(NEncrypt::enc_type kind, const NEncrypt::Bytes& bytes) {
    NEncrypt::enc_args args(kind, std::make_shared<NEncrypt::Bytes>(bytes), static_cast<std::uint32_t>(bytes.size()),
                            nullptr, false);
    args.uiSrcFileSize = static_cast<std::uint32_t>(bytes.size());
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const NEncrypt::Bytes bytes(data, data + size);
    const auto length = static_cast<std::uint32_t>(size);
    (void)NEncrypt::IsForwarded(bytes, length);
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    (void)NEncrypt::IsForwarded(stream);

    for (auto kind : {NEncrypt::enc_type::ENC_DEFAULT, NEncrypt::enc_type::ENC_NIF, NEncrypt::enc_type::ENC_DDS,
                      NEncrypt::enc_type::ENC_TGA}) {
        auto decode = Args(kind, bytes);
        if (NEncrypt::Decrypt(decode, u'\0')) {
            Check(decode.pOutBuf != nullptr);
        }
        // A record that claims more bytes than its buffer holds is refused, not read past.
        NEncrypt::enc_args lying(kind, std::make_shared<NEncrypt::Bytes>(bytes), length + 7, nullptr, false);
        lying.uiSrcFileSize = length + 7;
        Check(!NEncrypt::Decrypt(lying, u'\0'));
        Check(!NEncrypt::Encrypt(lying, u'\0'));

        auto encode = Args(kind, bytes);
        // The key comes from the input, low byte first: 0x34 0x12 gives 0x1234, a single byte
        // fills the low half, and empty input gives 0.
        const char16_t key = size > 0 ? static_cast<char16_t>(data[0] | (size > 1 ? data[1] << 8 : 0)) : u'\0';
        if (NEncrypt::Encrypt(encode, key)) {
            auto back = Args(kind, *encode.pOutBuf);
            // Decrypt gets a zero key whatever key encoded the bytes, so the encoded buffer alone
            // must be enough to restore them.
            Check(NEncrypt::Decrypt(back, u'\0'));
            Check(*back.pOutBuf == bytes);
        } else {
            // ENC_DEFAULT may refuse only input already recognised as forwarded; the other kinds
            // may refuse anything.
            Check(kind != NEncrypt::enc_type::ENC_DEFAULT || NEncrypt::IsForwarded(bytes, length, kind));
        }
    }

    // Only UnscrambleError counts as a refusal; another exception type would escape and end the
    // run as a crash.
    try {
        (void)DataFile::Unscramble(std::string(bytes.begin(), bytes.end()));
    } catch (const DataFile::UnscrambleError&) {
    }
    TsLibs::TsDataReader reader;
    reader.LoadFrom(bytes);
    return 0;
}
