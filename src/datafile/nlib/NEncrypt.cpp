/*
 * Scrambles and unscrambles buffers and files in four kinds, each a Crypto subclass. Encrypt and
 * Decrypt get the subclass from Create, check sizes and the source's current form, and then call
 * Forward or Backward on one shared enc_args record. When scrambling, the container kind builds a
 * new buffer behind a header, while NIF, DDS and TGA change the source buffer itself and hand it
 * back as the result. File calls load the bytes, run that path in memory and replace the file only
 * if it succeeds. The IsForwarded overloads use the same form tests without changing anything.
 */
#include "datafile/nlib/NEncrypt.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "datafile/common/Streams.h"
#include "datafile/nlib/NEncryptConstants.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Random.h"

namespace NLibCs {
namespace {

namespace C = NEncryptConstants;
using Bytes = NEncrypt::Bytes;

// Assembles the word low byte first whatever the machine's byte order, so bytes 01 02 00 00 give
// 513. The index is not checked: callers must have bytes up to at + 3.
std::uint32_t ReadWord32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The exact inverse of ReadWord32: shifts of 0, 8, 16 and 24 bits put the low byte first.
void WriteWord32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) {
        bytes[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (8 * k));
    }
}

std::uint16_t ReadWord16(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void WriteWord16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The number of source bytes a record describes, never more than its buffer holds.
std::uint32_t SourceSize(const NEncrypt::enc_args& args) {
    // A missing buffer counts as 0 bytes, so the size tests in the IsForwarded methods fail before
    // the pointer is used.
    if (!args.pSrcBuf) {
        return 0;
    }
    return static_cast<std::uint32_t>(std::min<std::size_t>(args.nSrcSize, args.pSrcBuf->size()));
}

// Unlike SourceSize, which clamps, this refuses a record that claims more bytes than its buffer
// holds.
bool SizesFit(const NEncrypt::enc_args& args) {
    return args.pSrcBuf && args.nSrcSize <= args.pSrcBuf->size();
}

// Equals the start addend minus (i + 1) times the key, modulo 2^32: key 5 at word 2 takes off 15.
// Both directions must use the same formula, or the body does not come back.
std::uint32_t ChainAddend(std::uint32_t i, std::uint8_t key) {
    return C::kContainerStartAddend - key - i * static_cast<std::uint32_t>(key);
}

// A line feed among bytes 20-63 decides whether the NIF kind touches the word at bytes 21-24.
bool NifHasLineFeed(const Bytes& bytes) {
    // Reads up to byte 63, so the buffer needs at least 64 bytes; the NIF minimum sizes, checked
    // in Encrypt and Decrypt, ensure that.
    return std::find(bytes.begin() + 20, bytes.begin() + 64, 10) != bytes.begin() + 64;
}

NEncrypt::enc_type KindFromExtension(const std::string& filename) {
    // Only the part from the last dot counts, so "a.dds.nif" is handled as NIF.
    const std::string extension = std::filesystem::path(filename).extension().string();
    if (extension == ".nif") {
        return NEncrypt::enc_type::ENC_NIF;
    }
    if (extension == ".dds") {
        return NEncrypt::enc_type::ENC_DDS;
    }
    if (extension == ".tga") {
        return NEncrypt::enc_type::ENC_TGA;
    }
    return NEncrypt::enc_type::ENC_DEFAULT;  // ".ntx", ".ndt" and everything else
}

// Writes `bytes` over the file through a temporary file in the same folder, so the file is either the old one or
// the new one whatever happens; keeps its permissions and its last-write time.
bool ReplaceFile(const std::string& filename, const Bytes& bytes) {
    std::error_code error;
    // Time and permissions are taken before the write, because afterwards the name belongs to the
    // replacement file and the old values are gone.
    const auto lastWrite = std::filesystem::last_write_time(filename, error);
    if (error) {
        return false;
    }
    const auto permissions = std::filesystem::status(filename, error).permissions();
    if (error ||
        !fen::WriteFileAtomic(filename, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        return false;
    }
    std::filesystem::permissions(filename, permissions, error);
    std::filesystem::last_write_time(filename, lastWrite, error);
    return !error;
}

}  // namespace

// uiSrcFileSize is not a parameter and starts at 0. With 0, the container's form test skips its
// data-size comparison and Encrypt refuses a non-empty container source, so callers set it
// afterwards where they need it.
NEncrypt::enc_args::enc_args(enc_type type_, Buffer source, std::uint32_t sourceSize, Buffer output, bool outRef)
    : type(type_), pSrcBuf(std::move(source)), nSrcSize(sourceSize), pOutBuf(std::move(output)), bOutRefPtr(outRef) {}

// The order must follow the enc_type values, since Crypto::IsForwarded uses the kind's number as
// the index. The container and TGA kinds override that method, so it compares only the NIF and DDS
// marks.
const std::array<NEncrypt::__const_enc_info, 5> NEncrypt::const_enc_info = {{
    {false, 0, 0, "NoEnc"},
    {true, 0, 0, "NCR"},
    {false, 0, 128, C::kNifMarker},
    {false, 0, 128, "NDS"},
    {false, 0, 128, "NDSTGA"},
}};

// Writes the fields by hand at fixed offsets: id at 0, version at 4, encodeType at 6, data size at
// 8, key at 12, checkSum at 13 and reserved from 14 to 23. Copying the struct instead would bring
// in the machine's byte order and padding. _Default's IsForwarded and Backward read the same
// offsets, so they must change together.
NEncrypt::Bytes NEncrypt::Header::Init(Header& h, std::uint32_t lFileSize, std::uint8_t key) {
    h.id = {'N', 'C', 'R', 0};
    h.version = 1;
    h.encodeType = 3;
    h.iDataSize = static_cast<std::int32_t>(lFileSize);
    h.key = key;
    h.checkSum = 0;
    h.reserved = {};
    Bytes bytes(SIZE, 0);
    std::copy(h.id.begin(), h.id.end(), bytes.begin());
    WriteWord16(bytes, 4, h.version);
    WriteWord16(bytes, 6, h.encodeType);
    WriteWord32(bytes, 8, static_cast<std::uint32_t>(h.iDataSize));
    bytes[12] = h.key;
    bytes[13] = h.checkSum;
    std::copy(h.reserved.begin(), h.reserved.end(), bytes.begin() + 14);
    return bytes;
}

bool NEncrypt::Crypto::IsForwarded(const enc_args& args) {
    const auto index = static_cast<std::size_t>(m_type);
    if (index >= const_enc_info.size()) {
        return false;
    }
    const std::string_view mark = const_enc_info[index].header_string;
    // A source shorter than the mark is refused first, because the comparison below reads as many
    // source bytes as the mark has.
    if (SourceSize(args) < mark.size()) {
        return false;
    }
    // The mark's characters are cast to unsigned bytes, since char may be signed and a value above
    // 127 would then not equal its byte.
    return std::equal(mark.begin(), mark.end(), args.pSrcBuf->begin(),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// The container kind keeps this answer: it scrambles a copy by reversible steps, so it asks
// nothing of the content.
bool NEncrypt::Crypto::Verify_File_Format(std::span<const std::uint8_t>) {
    return true;
}

std::unique_ptr<NEncrypt::Crypto> NEncrypt::Crypto::Create(enc_type type) {
    switch (type) {
        case enc_type::ENC_DEFAULT:
            return std::make_unique<_Default>();
        case enc_type::ENC_NIF:
            return std::make_unique<_NIF>();
        case enc_type::ENC_DDS:
            return std::make_unique<_DDS>();
        case enc_type::ENC_TGA:
            return std::make_unique<_TGA>();
        default:
            return nullptr;
    }
}

// --- the container ---

bool NEncrypt::_Default::IsForwarded(const enc_args& args) {
    const std::uint32_t size = SourceSize(args);
    if (size < HEADER_SIZE) {
        return false;
    }
    const Bytes& b = *args.pSrcBuf;
    // Bytes 4 and 6 are the low bytes of version and encodeType as Init writes them. Encode types
    // 1 to 3 are recognised, although Forward writes only 3.
    if (b[0] != 'N' || b[1] != 'C' || b[2] != 'R' || b[4] != 1 || b[6] < 1 || b[6] > 3) {
        return false;
    }
    // The stored data size may not exceed what follows the header: with a size of 124, up to 100
    // is accepted. Testing against HEADER_SIZE first keeps the unsigned subtraction from wrapping.
    if (args.uiSrcFileSize != 0) {
        if (args.uiSrcFileSize < HEADER_SIZE || ReadWord32(b, 8) > args.uiSrcFileSize - HEADER_SIZE) {
            return false;
        }
    }
    return true;
}

std::uint8_t NEncrypt::_Default::SelectKey(char16_t key) {
    std::uint32_t value = key;
    if (key == C::kRandomKeySentinel) {
        value = static_cast<std::uint32_t>(fen::Random::Default().NextInt(static_cast<int>(C::kKeyRange)));
    }
    // Only the low eight bits of the sum are kept, so two caller keys 256 apart, neither of them
    // the sentinel, give the same key byte.
    return static_cast<std::uint8_t>(C::kKeyBase + value);
}

// Takes its length from uiSrcFileSize, which Encrypt has already matched to nSrcSize. Ten source
// bytes give a 34-byte result, and an empty source gives the header alone. The source buffer is
// left as it was.
void NEncrypt::_Default::Forward(enc_args& args, char16_t key) {
    const std::uint32_t n = args.uiSrcFileSize;
    args.nSrcSize = n;
    auto out = std::make_shared<Bytes>(static_cast<std::size_t>(n) + HEADER_SIZE, 0);
    args.nOutSize = n + HEADER_SIZE;
    const std::uint8_t keyByte = SelectKey(key);
    args.key = keyByte;
    Header header;
    const Bytes headerBytes = Header::Init(header, n, keyByte);
    std::copy(headerBytes.begin(), headerBytes.end(), out->begin());
    Type3_Forward(*args.pSrcBuf, *out, n, keyByte);
    args.pOutBuf = std::move(out);
}

// The caller's key is ignored, because the key byte stored at offset 12 is the one the body was
// scrambled with. The length comes from the source buffer, not from the header's data size.
// Decrypt has made sure that the 24 header bytes exist.
void NEncrypt::_Default::Backward(enc_args& args, char16_t) {
    const Bytes& source = *args.pSrcBuf;
    const std::uint32_t size = SourceSize(args);
    // The body is copied out, so unscrambling it leaves the source buffer unchanged.
    auto body = std::make_shared<Bytes>(source.begin() + HEADER_SIZE, source.begin() + size);
    args.key = source[12];
    args.nOutSize = size - HEADER_SIZE;
    args.bOutRefPtr = true;
    args.pOutBuf = args.pSrcBuf;
    if (source[6] == 3) {
        Type3_Backward(*body, args.nOutSize, args.key);
        args.pOutBuf = std::move(body);
    }
}

// Works in two passes over whole words: a chain that mixes each word with the result before it,
// then a run of swaps. A size of 10 gives two words, and the last two bytes are copied as they
// are.
void NEncrypt::_Default::Type3_Forward(const Bytes& pSrc, Bytes& pDest, std::uint32_t size, std::uint8_t key) {
    const std::uint32_t count = size / 4;
    std::vector<std::uint32_t> words(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        words[i] = ReadWord32(pSrc, 4 * static_cast<std::size_t>(i));
    }
    std::uint32_t previous = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The subtracted value is the scrambled predecessor, not the plain one. With addends A0
        // and A1, words w0 and w1 become s0 = A0 + w0 and s1 = A1 + w1 - s0, wrapping modulo 2^32.
        words[i] = ChainAddend(i, key) + words[i] - previous;
        previous = words[i];
    }
    for (std::uint32_t j = 0; j < count; ++j) {
        // The remainder keeps the partner inside the body. With fewer than four bytes count is 0
        // and the loop does not run, so there is no division by zero.
        const std::uint32_t k = (j + C::kSwapOffsets[j % C::kSwapOffsets.size()]) % count;
        std::swap(words[j], words[k]);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        WriteWord32(pDest, HEADER_SIZE + 4 * static_cast<std::size_t>(i), words[i]);
    }
    // The last 0-3 bytes pass through unchanged.
    std::copy(pSrc.begin() + 4 * static_cast<std::size_t>(count), pSrc.begin() + size,
              pDest.begin() + HEADER_SIZE + 4 * static_cast<std::size_t>(count));
}

// Undoes Type3_Forward in the opposite order, swaps first and chain second. It works in place, so
// the 0 to 3 trailing bytes simply stay where they are.
void NEncrypt::_Default::Type3_Backward(Bytes& pSrc, std::uint32_t size, std::uint8_t key) {
    const std::uint32_t count = size / 4;
    std::vector<std::uint32_t> words(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        words[i] = ReadWord32(pSrc, 4 * static_cast<std::size_t>(i));
    }
    // The swaps overlap, so they must be undone last to first. The test-and-decrement visits 2, 1,
    // 0 for a count of 3 and ends without the unsigned index wrapping inside the body.
    for (std::uint32_t n = count; n-- > 0;) {
        const std::uint32_t k = (n + C::kSwapOffsets[n % C::kSwapOffsets.size()]) % count;
        std::swap(words[n], words[k]);
    }
    std::uint32_t previous = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The scrambled word is saved before it is overwritten, since the next word needs it: w1 =
        // s1 + s0 - A1.
        const std::uint32_t scrambled = words[i];
        words[i] = scrambled + previous - ChainAddend(i, key);
        previous = scrambled;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        WriteWord32(pSrc, 4 * static_cast<std::size_t>(i), words[i]);
    }
}

// --- NIF ---

bool NEncrypt::_NIF::Verify_File_Format(std::span<const std::uint8_t> source) {
    if (source.size() < MinimumForwardSize() ||
        !std::equal(source.begin(), source.begin() + 20, C::kNifStartText,
                    [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); })) {
        return false;
    }
    // Bytes 21-24 change when a line feed lies among bytes 20-63; if every line feed there lies inside 21-24 the
    // change could hide it, and unscrambling would not find it again.
    const auto lineFeed = [&](std::size_t i) { return source[i] == 10; };
    // A line feed at 20 and another at 22 pass, because the one at 20 survives the change. One at
    // 22 alone is refused, and none at all passes because the word is then left alone.
    bool any = false;
    bool outside = false;
    for (std::size_t i = 20; i < 64; ++i) {
        if (lineFeed(i)) {
            any = true;
            outside = outside || i < 21 || i > 24;
        }
    }
    return !any || outside;
}

void NEncrypt::_NIF::Forward(enc_args& args, char16_t) {
    Bytes& bytes = *args.pSrcBuf;
    // The marker covers bytes 0 to 19 only, so it cannot affect the line feed search, which starts
    // at 20.
    std::copy(C::kNifMarker, C::kNifMarker + 20, bytes.begin());
    if (NifHasLineFeed(bytes)) {
        WriteWord32(bytes, 21, ReadWord32(bytes, 21) + C::kNifAddend);
    }
    args.pOutBuf = args.pSrcBuf;
    args.nOutSize = args.nSrcSize;
}

void NEncrypt::_NIF::Backward(enc_args& args, char16_t) {
    Bytes& bytes = *args.pSrcBuf;
    std::copy(C::kNifStartText, C::kNifStartText + 20, bytes.begin());
    // Reaches the same decision as Forward did, since Verify_File_Format let through only sources
    // whose line feed test gives the same answer after the change.
    if (NifHasLineFeed(bytes)) {
        WriteWord32(bytes, 21, ReadWord32(bytes, 21) - C::kNifAddend);
    }
    args.pOutBuf = args.pSrcBuf;
    args.nOutSize = args.nSrcSize;
}

// --- DDS ---

bool NEncrypt::_DDS::Verify_File_Format(std::span<const std::uint8_t> source) {
    return source.size() >= MinimumForwardSize() && source[0] == 'D' && source[1] == 'D' && source[2] == 'S' &&
           source[3] == ' ';
}

void NEncrypt::_DDS::Forward(enc_args& args, char16_t) {
    Bytes& bytes = *args.pSrcBuf;
    bytes[0] = 'N';
    bytes[1] = 'D';
    bytes[2] = 'S';
    bytes[3] = C::kDdsFourthMarkerByte;
    // Changes the seven words at offsets 4 to 28, that is bytes 4 to 31, which is why the minimum
    // size is 32. The subtraction wraps modulo 2^32 and can therefore be undone.
    for (std::size_t at = 4; at < 32; at += 4) {
        WriteWord32(bytes, at, ReadWord32(bytes, at) - C::kDdsAddend);
    }
    args.pOutBuf = args.pSrcBuf;
    args.nOutSize = args.nSrcSize;
}

void NEncrypt::_DDS::Backward(enc_args& args, char16_t) {
    Bytes& bytes = *args.pSrcBuf;
    // The amount to add back depends on the fourth marker byte, so it must be worked out before
    // that byte is overwritten with a space below.
    const std::uint32_t addend = C::kDdsRestoreConstant - bytes[3];
    for (std::size_t at = 4; at < 32; at += 4) {
        WriteWord32(bytes, at, ReadWord32(bytes, at) + addend);
    }
    bytes[0] = 'D';
    bytes[1] = 'D';
    bytes[2] = 'S';
    bytes[3] = ' ';
    args.pOutBuf = args.pSrcBuf;
    args.nOutSize = args.nSrcSize;
}

// --- TGA ---

bool NEncrypt::_TGA::IsForwarded(const enc_args& args) {
    // There is no text mark for this kind: the image type byte alone decides, and
    // Verify_File_Format admits only sources for which the two forms fall on different sides of
    // the threshold.
    return SourceSize(args) >= 3 && (*args.pSrcBuf)[2] >= C::kTgaThreshold;
}

bool NEncrypt::_TGA::Verify_File_Format(std::span<const std::uint8_t> source) {
    // Only an image type that the offset carries to or above the threshold can be told apart once scrambled.
    return source.size() >= MinimumForwardSize() && source[2] < C::kTgaThreshold &&
           static_cast<std::uint8_t>(source[2] - C::kTgaTypeOffset) >= C::kTgaThreshold;
}

void NEncrypt::_TGA::Forward(enc_args& args, char16_t) {
    Bytes& bytes = *args.pSrcBuf;
    bytes[2] = static_cast<std::uint8_t>(bytes[2] - C::kTgaTypeOffset);
    // Covers the seven words at offsets 3 to 15. The word at 3 gains nothing because i is 0, the
    // one at 7 gains twice the multiplier, and each sum is cut to 16 bits.
    for (std::uint16_t i = 0; i < 7; ++i) {
        const std::size_t at = 3 + 2 * static_cast<std::size_t>(i);
        WriteWord16(bytes, at, static_cast<std::uint16_t>(ReadWord16(bytes, at) + i * C::kTgaWordMultiplier));
    }
    // Byte 7 has already been changed by the loop, so this adds its scrambled value.
    bytes[17] = static_cast<std::uint8_t>(bytes[17] + bytes[7]);
    args.pOutBuf = args.pSrcBuf;
    args.nOutSize = args.nSrcSize;
}

void NEncrypt::_TGA::Backward(enc_args& args, char16_t) {
    Bytes& bytes = *args.pSrcBuf;
    bytes[2] = static_cast<std::uint8_t>(bytes[2] + C::kTgaTypeOffset);
    // Must come before the loop, while byte 7 still holds the scrambled value that Forward added.
    bytes[17] = static_cast<std::uint8_t>(bytes[17] - bytes[7]);
    for (std::uint16_t i = 0; i < 7; ++i) {
        const std::size_t at = 3 + 2 * static_cast<std::size_t>(i);
        WriteWord16(bytes, at, static_cast<std::uint16_t>(ReadWord16(bytes, at) - i * C::kTgaWordMultiplier));
    }
    args.pOutBuf = args.pSrcBuf;
    args.nOutSize = args.nSrcSize;
}

// --- the static entry points ---

namespace {
// TGA comes last because its test looks at a single byte, while the others compare several and are
// less likely to match by chance.
constexpr NEncrypt::enc_type kRecognitionOrder[] = {NEncrypt::enc_type::ENC_DEFAULT, NEncrypt::enc_type::ENC_NIF,
                                                    NEncrypt::enc_type::ENC_DDS, NEncrypt::enc_type::ENC_TGA};
}  // namespace

// Each kind tried opens and reads the file afresh, so a file in none of the forms is read up to
// four times.
NEncrypt::enc_type NEncrypt::IsForwarded(const std::string& filename) {
    for (enc_type kind : kRecognitionOrder) {
        if (IsForwarded(filename, kind)) {
            return kind;
        }
    }
    return enc_type::ENC_NONE;
}

// Trying several kinds on one stream works because the call for each kind puts the stream back at
// position 0.
NEncrypt::enc_type NEncrypt::IsForwarded(std::istream& stream) {
    for (enc_type kind : kRecognitionOrder) {
        if (IsForwarded(stream, kind)) {
            return kind;
        }
    }
    return enc_type::ENC_NONE;
}

NEncrypt::enc_type NEncrypt::IsForwarded(const Bytes& pBuffer, std::uint32_t nBufSize) {
    for (enc_type kind : kRecognitionOrder) {
        if (IsForwarded(pBuffer, nBufSize, kind)) {
            return kind;
        }
    }
    return enc_type::ENC_NONE;
}

bool NEncrypt::IsForwarded(const std::string& filename, enc_type eType) {
    if (!IsExistFile(filename)) {
        return false;
    }
    std::ifstream file(filename, std::ios::binary);
    if (!file) {
        return false;
    }
    // A read error here counts as "not in this form", whereas the stream overload lets it reach
    // the caller.
    try {
        return __isforwarded(file, eType);
    } catch (const DataFile::ReadError&) {
        return false;
    }
}

bool NEncrypt::IsForwarded(std::istream& stream, enc_type eType) {
    const bool result = __isforwarded(stream, eType);
    if (DataFile::SeekableLength(stream).has_value()) {
        // The state flags are cleared first, because seekg does nothing on a stream whose fail
        // flag is set.
        stream.clear();
        stream.seekg(0);
    }
    return result;
}

bool NEncrypt::__isforwarded(std::istream& stream, enc_type eType) {
    const auto length = DataFile::SeekableLength(stream);
    if (!length.has_value() || *length < _Default::HEADER_SIZE) {
        return false;
    }
    auto crypto = Crypto::Create(eType);
    if (!crypto) {
        return false;
    }
    auto bytes = std::make_shared<Bytes>();
    const std::string read = DataFile::ReadBytes(stream, *length);
    bytes->assign(read.begin(), read.end());
    enc_args args(eType, bytes, static_cast<std::uint32_t>(bytes->size()), nullptr, false);
    return crypto->IsForwarded(args);
}

bool NEncrypt::IsForwarded(const Bytes& pBuffer, std::uint32_t nBufSize, enc_type eType) {
    auto crypto = Crypto::Create(eType);
    if (!crypto || nBufSize > pBuffer.size()) {
        return false;
    }
    // The record only reads the buffer; share a copy so the caller's bytes stay untouched.
    auto bytes = std::make_shared<Bytes>(pBuffer.begin(), pBuffer.begin() + nBufSize);
    enc_args args(eType, bytes, nBufSize, nullptr, false);
    // Setting the size turns on the container's data-size comparison, which the file and stream
    // checks leave off.
    if (eType == enc_type::ENC_DEFAULT) {
        args.uiSrcFileSize = nBufSize;
    }
    return crypto->IsForwarded(args);
}

bool NEncrypt::Encrypt(enc_args& args, char16_t key) {
    auto crypto = Crypto::Create(args.type);
    if (!crypto || !SizesFit(args) || args.nSrcSize < crypto->MinimumForwardSize()) {
        return false;
    }
    // The container's Forward reads uiSrcFileSize bytes, so a value that differs from the checked
    // nSrcSize is refused.
    if (args.type == enc_type::ENC_DEFAULT && args.uiSrcFileSize != args.nSrcSize) {
        return false;
    }
    // Refusing a source already in the kind's form prevents scrambling it twice. The size checks
    // above must come first, since the span is built from nSrcSize.
    if (crypto->IsForwarded(args) ||
        !crypto->Verify_File_Format(std::span<const std::uint8_t>(args.pSrcBuf->data(), args.nSrcSize))) {
        return false;
    }
    crypto->Forward(args, key);
    return true;
}

// The key is handed on, but none of the Backward methods uses it: the container reads its key from
// the header and the other kinds work with constants.
bool NEncrypt::Decrypt(enc_args& args, char16_t key) {
    auto crypto = Crypto::Create(args.type);
    if (!crypto || !SizesFit(args) || args.nSrcSize < crypto->MinimumBackwardSize() || !crypto->IsForwarded(args)) {
        return false;
    }
    crypto->Backward(args, key);
    return true;
}

bool NEncrypt::ProcessFile(const std::string& filename, char16_t key, PT pt) {
    // Only the kind the extension names is looked for, so a plain file of another kind is never taken for a
    // scrambled one and rewritten.
    const enc_type kind = KindFromExtension(filename);
    switch (pt) {
        case PT::PT_DEC:
            return IsForwarded(filename, kind) && DecryptFile(filename, kind, key, "");
        case PT::PT_AUTO:
            if (IsForwarded(filename, kind)) {
                return DecryptFile(filename, kind, key, "");
            }
            return EncryptFile(filename, kind, key, "");
        case PT::PT_ENC:
            if (IsForwarded(filename, kind)) {
                return true;
            }
            return EncryptFile(filename, kind, key, "");
    }
    // Reached only when pt holds a value outside the three named ones.
    return false;
}

bool NEncrypt::Enc_Dec_File(const std::string& filename, enc_type eType, process_type _process_type, char16_t key,
                            const std::string&) {
    const std::string read = DataFile::ReadFileBytes(filename);
    auto bytes = std::make_shared<Bytes>(read.begin(), read.end());
    const auto size = static_cast<std::uint32_t>(bytes->size());
    enc_args args(eType, bytes, size, nullptr, false);
    // The container kind needs this to equal nSrcSize for Encrypt, and its form test then compares
    // the data size too.
    args.uiSrcFileSize = size;
    // Stays false for a process type other than the two named ones, so the file is not rewritten.
    bool ok = false;
    if (_process_type == process_type::process_dec_type) {
        ok = Decrypt(args, key);
    } else if (_process_type == process_type::process_enc_type) {
        ok = Encrypt(args, key);
    }
    if (!ok || !args.pOutBuf) {
        return false;
    }
    return ReplaceFile(filename, *args.pOutBuf);
}

bool NEncrypt::EncryptFile(const std::string& filename, enc_type eType, char16_t key, const std::string& newfilename) {
    return Enc_Dec_File(filename, eType, process_type::process_enc_type, key, newfilename);
}

bool NEncrypt::DecryptFile(const std::string& filename, enc_type eType, char16_t key, const std::string& newfilename) {
    return Enc_Dec_File(filename, eType, process_type::process_dec_type, key, newfilename);
}

// Unscrambles a copy in memory and drops the result, so the file is not changed. The sentinel
// passed as the key has no effect, because the container's Backward takes the key from the header.
bool NEncrypt::CheckCrypt(const std::string& filename) {
    const std::string read = DataFile::ReadFileBytes(filename);
    if (read.size() < _Default::HEADER_SIZE) {
        return false;
    }
    auto bytes = std::make_shared<Bytes>(read.begin(), read.end());
    const auto size = static_cast<std::uint32_t>(bytes->size());
    enc_args args(enc_type::ENC_DEFAULT, bytes, size, nullptr, false);
    args.uiSrcFileSize = size;
    return Decrypt(args, C::kRandomKeySentinel);
}

std::uint32_t NEncrypt::GetFileSize(const std::string& filename) {
    std::error_code error;
    if (!IsExistFile(filename)) {
        return 0;
    }
    // The overload with an error code does not throw for a failed size query, for example when the
    // file disappears after the check above; the answer is then 0.
    const auto size = std::filesystem::file_size(filename, error);
    return error ? 0 : static_cast<std::uint32_t>(size);
}

bool NEncrypt::IsExistFile(const std::string& filename) {
    return DataFile::FileExists(filename);
}

void NEncrypt::Swap(std::uint32_t& a, std::uint32_t& b) {
    std::swap(a, b);
}

}  // namespace NLibCs
