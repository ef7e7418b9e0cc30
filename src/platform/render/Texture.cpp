/*
 * Checks, decodes and writes PNG images, and keeps the pixel data of a texture together with a
 * short history of edited rows. Bytes pass through a header check and a walk over the PNG chunks
 * before stb_image decodes them to four bytes a texel, bottom row first. Loading has two stages:
 * the first reads and checks the file and, if pixels are kept, decodes them and builds the opacity
 * and run maps; the second logs problems and creates the Texture. After an edit through
 * EditPixels, RowsChanged must be called so that ChangedRowsSince can report the rows.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"
#include "platform/resources/BoundedRead.h"
#include "platform/resources/Resources.h"

namespace fen {
namespace {

// The atomic increment in the constructor gives each new texture its own number even when several
// threads construct them; counting starts at 1.
std::atomic<std::uint64_t> g_nextTextureId{1};

// Compared before stb_image sees the bytes, since that library can read other image formats as
// well.
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

// Builds one bit per texel, set only where alpha is exactly 255. Each row starts on a new 64-bit
// word: a width of 65 takes two words a row, and x 70 in a wider row is bit 6 of word 1.
void Texture::MapOpaque(TextureData& data) {
    const std::size_t words = (static_cast<std::size_t>(data.width) + 63) / 64;
    data.opaque.assign(words * static_cast<std::size_t>(data.height), 0);
    for (int y = 0; y < data.height; ++y) {
        const std::uint8_t* row = data.pixels.data() + static_cast<std::size_t>(y) * data.width * 4;
        std::uint64_t* bits = data.opaque.data() + static_cast<std::size_t>(y) * words;
        for (int x = 0; x < data.width; ++x) {
            if (row[static_cast<std::size_t>(x) * 4 + 3] == 255) {
                bits[x / 64] |= std::uint64_t{1} << (x % 64);
            }
        }
    }
}

// Records stretches of identical texels, row by row. rowRuns gets height + 1 entries, so the runs
// of row y are those from rowRuns[y] up to but not including rowRuns[y + 1]; a row without runs
// has two equal entries.
void Texture::MapRuns(TextureData& data) {
    data.runs.clear();
    data.rowRuns.assign(1, 0);
    const auto texelAt = [&](int x, int y) {
        std::uint32_t value = 0;
        // Copies the four channel bytes as they lie in memory; memcpy avoids an unaligned or
        // wrongly typed read.
        std::memcpy(&value, data.pixels.data() + (static_cast<std::size_t>(y) * data.width + x) * 4, 4);
        return value;
    };
    for (int y = 0; y < data.height; ++y) {
        for (int x = 0; x < data.width;) {
            const std::uint32_t value = texelAt(x, y);
            int end = x + 1;
            while (end < data.width && texelAt(end, y) == value) {
                ++end;
            }
            // Shorter stretches are left out, so gaps between runs are texels to be read singly.
            // Both ends are stored in 16 bits, so the width has to fit in them.
            if (end - x >= TextureData::kShortestRun) {
                data.runs.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(end), value});
            }
            x = end;
        }
        data.rowRuns.push_back(static_cast<std::uint32_t>(data.runs.size()));
    }
    data.runs.shrink_to_fit();
}

Texture::Texture(std::string path, TextureData data, bool editable)
    : Asset(std::move(path)),
      m_data(std::make_shared<TextureData>(std::move(data))),
      m_id(g_nextTextureId++),
      m_editable(editable) {}

// Swaps in a new object holding the size and the maps but no pixels, rather than clearing the
// shared one: whoever still holds the old pointer keeps its pixels. Editable textures keep theirs,
// and a second call does nothing.
void Texture::ReleasePixels() const {
    if (m_editable || m_data->pixels.empty()) {
        return;
    }
    auto size = std::make_shared<TextureData>();
    size->width = m_data->width;
    size->height = m_data->height;
    size->opaque = m_data->opaque;
    size->runs = m_data->runs;
    size->rowRuns = m_data->rowRuns;
    m_data = std::move(size);
}

// Gives the first row and the row count that cover every change after the given revision, {0, 0}
// when there is none, and nullopt when the history no longer reaches back that far.
std::optional<std::pair<int, int>> Texture::ChangedRowsSince(std::uint64_t revision) const {
    if (revision >= m_revision) {
        return std::pair{0, 0};
    }
    // The oldest kept change must be at most the next one the caller needs. For a caller at
    // revision 5, a history starting at 6 is complete, but one starting at 7 has lost change 6.
    if (m_changes.empty() || m_changes.front().revision > revision + 1) {
        return std::nullopt;
    }
    int first = m_data->height;
    int end = 0;
    for (const Change& change : m_changes) {
        if (change.revision > revision) {
            // Changes merge into one span, including untouched rows between them: rows 3 to 4 and
            // 10 to 11 give first 3, end 12, and so a count of 9.
            first = std::min(first, change.first);
            end = std::max(end, change.end);
        }
    }
    return end > first ? std::pair{first, end - first} : std::pair{0, 0};
}

// Copies the data first if anyone else shares it, so a holder of the old pointer never sees a
// half-made edit. Fetch the reference anew for each edit, as a later copy leaves an old one
// pointing at the previous data.
TextureData& Texture::EditPixels() {
    if (m_data.use_count() > 1) {
        m_data = std::make_shared<TextureData>(*m_data);
    }
    return *m_data;
}

void Texture::RowsChanged(int first, int count) {
    // Enough for the changes of a few frames between two packets; older ones upload whole.
    constexpr std::size_t kChangesKept = 16;
    ++m_revision;
    // Stored with an exclusive end, and in rising revision order, which ChangedRowsSince relies on
    // when it looks only at the front.
    m_changes.push_back({m_revision, first, first + count});
    if (m_changes.size() > kChangesKept) {
        m_changes.erase(m_changes.begin());
    }
}

namespace {

// The signature and the header as the reader sees them, the size within bounds; false with the reason otherwise.
bool ReadPngHeader(std::string_view bytes, int& width, int& height, std::string& error) {
    if (bytes.size() < sizeof(kPngSignature) || std::memcmp(bytes.data(), kPngSignature, sizeof(kPngSignature)) != 0) {
        error = "not a PNG file";
        return false;
    }
    // stb_image takes the length as an int, so a larger size must be refused before the casts
    // below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "file too large";
        return false;
    }
    int channels = 0;
    // The header first: a huge image is refused before any pixel memory is taken.
    if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                              &height, &channels) == 0) {
        error = std::string("refused by the PNG reader (") + stbi_failure_reason() + ")";
        return false;
    }
    if (width <= 0 || height <= 0 || width > Texture::kMaxSize || height > Texture::kMaxSize) {
        error = "size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1 to " +
                std::to_string(Texture::kMaxSize);
        return false;
    }
    return true;
}

std::uint32_t ReadBigEndian32(const unsigned char* at) {
    // Each byte is widened before shifting, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int. The bytes 0, 0, 1, 2 give 258.
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

// The checksum of PNG chunks (CRC-32, reflected 0xEDB88320), eight bytes a step.
class PngCrc {
  public:
    PngCrc() {
        // Table 0 holds the checksum step for one byte, taken bit by bit. For n = 128, seven
        // shifts bring the set bit down to 1 and the eighth step yields 0xEDB88320.
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            m_table[0][n] = c;
        }
        // Table t is table t - 1 carried on through one more zero byte, so it gives the effect of
        // a byte that has t more bytes after it in the block.
        for (std::uint32_t n = 0; n < 256; ++n) {
            for (std::size_t t = 1; t < 8; ++t) {
                m_table[t][n] = (m_table[t - 1][n] >> 8) ^ m_table[0][m_table[t - 1][n] & 0xFF];
            }
        }
    }
    std::uint32_t Of(const unsigned char* data, std::size_t size) const {
        std::uint32_t c = 0xFFFFFFFFu;
        for (; size >= 8; data += 8, size -= 8) {
            // The running value is mixed into the first four bytes, put together low byte first
            // whatever the host's byte order. The first byte has seven more behind it and so uses
            // table 7, the last one table 0.
            const std::uint32_t low = c ^ (std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                                           std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24);
            c = m_table[7][low & 0xFF] ^ m_table[6][(low >> 8) & 0xFF] ^ m_table[5][(low >> 16) & 0xFF] ^
                m_table[4][low >> 24] ^ m_table[3][data[4]] ^ m_table[2][data[5]] ^ m_table[1][data[6]] ^
                m_table[0][data[7]];
        }
        // The up to seven bytes left over go one at a time through table 0.
        for (; size > 0; ++data, --size) {
            c = m_table[0][(c ^ *data) & 0xFF] ^ (c >> 8);
        }
        return c ^ 0xFFFFFFFFu;
    }

  private:
    std::uint32_t m_table[8][256] = {};
};

// Packs four letters in the same order as ReadBigEndian32, so a type read from the file can be
// compared directly and used in a switch. "IEND" becomes 0x49454E44.
constexpr std::uint32_t ChunkType(const char (&name)[5]) {
    return (std::uint32_t{static_cast<unsigned char>(name[0])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(name[1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(name[2])} << 8) | static_cast<unsigned char>(name[3]);
}

// Walks the chunks after the signature up to the end chunk; empty when sound, else what is wrong. The PNG reader
// takes memory for the length an image data chunk claims before it reads the chunk, so a file of a few bytes claiming
// gigabytes would take gigabytes: the bounds walk only asks that every chunk up to the end lies inside the file. The
// whole walk also asks each checksum right, the header first, the palette where an indexed image needs it, the
// transparency chunk as the reader takes it, pixel data present, no critical chunk the reader does not know.
enum class PngWalk { Bounds, Whole };

std::string PngChunkFault(std::string_view bytes, PngWalk walk) {
    // Built once on the first call; the language makes that initialisation thread-safe, and Of
    // only reads the table, so worker threads can share it.
    static const PngCrc crc;
    const bool whole = walk == PngWalk::Whole;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = sizeof(kPngSignature);
    bool first = true;
    bool seenPalette = false;
    bool seenData = false;
    std::uint32_t paletteEntries = 0;
    int colorType = -1;
    while (true) {
        // The subtraction cannot wrap: at starts just past the signature, which the caller has
        // checked, and moves on only over chunks found to fit. The bounds walk accepts a file that
        // ends without an end chunk and leaves the verdict to the reader.
        if (size - at < 8) {
            return whole ? "cut short" : "";
        }
        const std::uint32_t length = ReadBigEndian32(data + at);
        const std::uint32_t type = ReadBigEndian32(data + at + 4);
        const std::size_t rest = size - at - 8;
        // The length is compared first so that rest - length cannot wrap. With 34 bytes left, a
        // length of 30 leaves exactly the 4 for the checksum, and 31 is refused.
        if (length > rest || rest - length < 4) {  // the data and its checksum
            if (whole) {
                return "cut short";
            }
            // The four bytes come from the file and may be anything, so all but letters become
            // question marks before they reach a log line.
            std::string name(bytes.substr(at + 4, 4));
            for (char& c : name) {
                c = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '?';
            }
            return "its " + name + " chunk of " + std::to_string(length) + " bytes runs past the end of the file";
        }
        if (!whole) {
            if (type == ChunkType("IEND")) {
                return {};
            }
            // Twelve is the length, type and checksum fields of four bytes each: a 13-byte header
            // chunk moves at from 8 to 33.
            at += std::size_t{length} + 12;
            continue;
        }
        // The checksum covers the type and the data but not the length field, and it stands right
        // after the data.
        if (crc.Of(data + at + 4, std::size_t{length} + 4) != ReadBigEndian32(data + at + 8 + length)) {
            return "bad chunk checksum";
        }
        const unsigned char* body = data + at + 8;
        // One test for two faults: the first chunk is not the header, or a later chunk is.
        if (first != (type == ChunkType("IHDR"))) {
            return first ? "first chunk not the header" : "header twice";
        }
        first = false;
        switch (type) {
            case ChunkType("IHDR"):
                if (length != 13) {
                    return "bad header length";
                }
                // Byte 9 follows the width, the height and the bit depth; the length test above
                // makes it readable. Type 3 is an indexed image.
                colorType = body[9];
                break;
            case ChunkType("PLTE"):
                // Entries are three bytes each, so 768 bytes at most. An empty palette passes here
                // but does not count as seen, so an indexed image with it fails at its pixel data.
                if (length % 3 != 0 || length / 3 > 256) {
                    return "bad palette";
                }
                paletteEntries = length / 3;
                seenPalette = paletteEntries > 0;
                break;
            case ChunkType("tRNS"):
                if (seenData) {
                    return "transparency after the pixels";
                }
                // An indexed image has one alpha byte per palette entry and may list fewer.
                // Otherwise the chunk names one transparent colour, in two bytes for grey and six
                // for RGB; types 4 and 6 already carry alpha.
                if (colorType == 3) {
                    if (!seenPalette || length > paletteEntries) {
                        return "bad transparency";
                    }
                } else if (colorType == 4 || colorType == 6 || length != (colorType == 0 ? 2u : 6u)) {
                    return "bad transparency";
                }
                break;
            case ChunkType("IDAT"):
                if (colorType == 3 && !seenPalette) {
                    return "no palette";
                }
                seenData = true;
                break;
            case ChunkType("IEND"):
                // The walk ends here, so bytes after the end chunk are not looked at.
                return seenData ? "" : "no pixel data";
            // Its first letter is upper case, so without this case the default branch would refuse
            // it as unknown.
            case ChunkType("CgBI"):
                break;
            default:
                // Bit 5 of the first letter clear: a chunk a reader must understand.
                if ((type & (1u << 29)) == 0) {
                    return "unknown critical chunk";
                }
                break;
        }
        at += std::size_t{length} + 12;
    }
}

}  // namespace

// On success the result has the size only and no pixels; a sound file is not inflated here. Only a
// file with a faulty chunk goes on to DecodePng, to get the message.
std::optional<TextureData> Texture::CheckPng(std::string_view bytes, std::string& error) {
    int width = 0;
    int height = 0;
    if (!ReadPngHeader(bytes, width, height, error)) {
        return std::nullopt;
    }
    if (const std::string fault = PngChunkFault(bytes, PngWalk::Whole); !fault.empty()) {
        // The reader's own words where it refuses the file too, so a damaged file logs as it always did.
        if (!DecodePng(bytes, error)) {
            return std::nullopt;
        }
        // Reached when the reader accepts what the walk does not, such as a wrong checksum, which
        // stb_image does not verify. The file is still refused.
        error = std::string("refused by the PNG reader (") + fault + ")";
        return std::nullopt;
    }
    TextureData out;
    out.width = width;
    out.height = height;
    return out;
}

// Accepts more than CheckPng, since it walks the chunks for bounds only; run CheckPng first where
// the stricter answer matters.
std::optional<TextureData> Texture::DecodePng(std::string_view bytes, std::string& error) {
    int width = 0;
    int height = 0;
    if (!ReadPngHeader(bytes, width, height, error)) {
        return std::nullopt;
    }
    if (std::string problem = PngChunkFault(bytes, PngWalk::Bounds); !problem.empty()) {
        error = std::move(problem);
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int channels = 0;
    // Top row first from the reader; the rows are turned over while copying, which is cheaper than the reader's
    // own flip and then a copy.
    stbi_set_flip_vertically_on_load_thread(0);
    // The last argument asks for four channels whatever the file has, so an RGB image comes back
    // with alpha 255; channels receives the file's own count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        error = std::string("refused by the PNG reader (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    TextureData out;
    out.width = width;
    out.height = height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    out.pixels.reserve(rowBytes * static_cast<std::size_t>(height));
    // Counts down without going below zero in an unsigned type: a height of 3 copies rows 2, 1, 0,
    // which puts the bottom row first.
    for (std::size_t row = static_cast<std::size_t>(height); row-- > 0;) {
        const stbi_uc* begin = pixels + row * rowBytes;
        out.pixels.insert(out.pixels.end(), begin, begin + rowBytes);
    }
    stbi_image_free(pixels);
    return out;
}

// Expects rows bottom first, as DecodePng delivers them, and four bytes a texel. Data whose pixels
// were released fails the size test and is refused.
bool Texture::WritePng(const std::filesystem::path& file, const TextureData& data) {
    if (data.width <= 0 || data.height <= 0 ||
        data.pixels.size() != static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height) * 4) {
        Log::Platform(LogLevel::Error, "Cannot write " + file.string() + ": the pixels do not match the size");
        return false;
    }
    // PNG stores the top row first, so the writer turns the rows over. The setting is global to
    // stb_image_write, so it is put back afterwards for other writers.
    stbi_flip_vertically_on_write(1);
    const int ok =
        stbi_write_png(file.string().c_str(), data.width, data.height, 4, data.pixels.data(), data.width * 4);
    stbi_flip_vertically_on_write(0);
    if (ok == 0) {
        Log::Platform(LogLevel::Error, "Cannot write " + file.string());
        return false;
    }
    return true;
}

void Texture::RegisterKind(Resources& resources, bool keepPixels) {
    // Reading and decoding, the slow part, may run on a worker thread; the log lines come when the texture loads.
    resources.RegisterKind<Texture>(
        "Texture", {".png"}, [keepPixels](const std::filesystem::path& file, AssetNames&) -> Resources::Loader {
            std::string error;
            std::optional<std::string> bytes = ReadFileBounded(file, kMaxRenderAssetBytes, error);
            if (!bytes) {
                return [error](const std::filesystem::path& source, const std::string&) -> std::shared_ptr<Asset> {
                    Log::Platform(LogLevel::Error, source.string() + " " + error);
                    return nullptr;
                };
            }
            // A window refuses what a headless run refuses; damage only inflating the pixels shows is found here.
            std::optional<TextureData> data = CheckPng(*bytes, error);
            // Kept apart from error because the outcome differs: an error refuses the texture,
            // while damage still lets it load with blank pixels.
            std::string damage;
            if (data && keepPixels) {
                if (std::optional<TextureData> pixels = DecodePng(*bytes, damage)) {
                    data = std::move(pixels);
                    MapOpaque(*data);
                    MapRuns(*data);
                } else {
                    // Zero bytes are transparent black, and the buffer has the full size the
                    // header gave, so code that indexes the pixels stays in range.
                    data->pixels.assign(
                        static_cast<std::size_t>(data->width) * static_cast<std::size_t>(data->height) * 4, 0);
                }
            }
            // The lambda is mutable because it moves the pixels out into the texture, so a loader
            // is good for one call.
            return [data = std::move(data), error, damage](const std::filesystem::path& source,
                                                           const std::string& path) mutable -> std::shared_ptr<Asset> {
                if (!data) {
                    Log::Platform(LogLevel::Error, "Texture " + source.string() + " refused: " + error);
                    return nullptr;
                }
                if (!damage.empty()) {
                    Log::Platform(LogLevel::Error,
                                  "Texture " + source.string() + " cannot be decoded, so it draws blank: " + damage);
                }
                return std::make_shared<Texture>(path, std::move(*data));
            };
        });
}

}  // namespace fen
