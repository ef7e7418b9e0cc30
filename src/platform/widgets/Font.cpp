#include "platform/widgets/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <set>
#include <system_error>
#include <tuple>
#include <utility>

#include "platform/core/Log.h"

namespace fen {

std::filesystem::path FindDefaultFontFile() {
    std::error_code error;
    if (std::filesystem::is_regular_file(FontSettings::kFile, error)) {
        return FontSettings::kFile;
    }
    std::filesystem::recursive_directory_iterator it(FontSettings::kFolder,
                                                     std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().filename() == FontSettings::kFileName) {
            return it->path();
        }
    }
    return {};
}

namespace {

std::uint32_t ReadBigEndian(const unsigned char* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | at[i];
    }
    return value;
}

// What keeps a font file from being read whole: a table its directory lists that ends past the file's end (as in a
// truncated file, whose face still opens and then has no glyph to show). Empty when every table is there; a font
// collection, whose directory is elsewhere, is left to the face's own checks.
std::string FontTablesProblem(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    constexpr std::size_t kHeader = 12;
    constexpr std::size_t kRecord = 16;
    if (size < kHeader) {
        return "the file is shorter than a font's header";
    }
    if (ReadBigEndian(bytes, 4) == 0x74746366) {  // "ttcf"
        return {};
    }
    const std::size_t tables = ReadBigEndian(bytes + 4, 2);
    if (tables == 0 || size - kHeader < tables * kRecord) {
        return "its table directory is cut short";
    }
    for (std::size_t i = 0; i < tables; ++i) {
        const unsigned char* record = bytes + kHeader + i * kRecord;
        const std::uint64_t end = std::uint64_t{ReadBigEndian(record + 8, 4)} + ReadBigEndian(record + 12, 4);
        if (end > size) {
            return "table " + std::string(reinterpret_cast<const char*>(record), 4) + " ends at byte " +
                   std::to_string(end) + " of " + std::to_string(size);
        }
    }
    return {};
}

// A glyph of the face that cannot be read (damaged outline tables), or probes that all lack an outline (glyph
// offsets past their table give empty glyphs); empty when the probes read and show.
std::string FontGlyphProblem(TTF_Font* face) {
    int provided = 0;
    int inked = 0;
    for (char32_t code : {U'A', U'0', U'\uAC00'}) {
        if (TTF_GlyphIsProvided32(face, code) == 0) {
            continue;
        }
        ++provided;
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = 0;
        int advance = 0;
        if (TTF_GlyphMetrics32(face, code, &minX, &maxX, &minY, &maxY, &advance) != 0) {
            char name[16];
            std::snprintf(name, sizeof(name), "U+%04X", static_cast<unsigned>(code));
            return "glyph " + std::string(name) + " cannot be read: " + TTF_GetError();
        }
        inked += maxX > minX && maxY > minY ? 1 : 0;
    }
    return provided > 0 && inked == 0 ? "its glyphs have no outlines" : std::string();
}

// A character's advance and a pair's kerning as the layout takes them, by whichever face, set to the design size.
float GlyphAdvance(TTF_Font* face, char32_t code) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    return TTF_GlyphMetrics32(face, code, &minX, &maxX, &minY, &maxY, &advance) == 0 ? static_cast<float>(advance)
                                                                                     : 0.0f;
}

float PairKerning(TTF_Font* face, char32_t left, char32_t right) {
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(face, left, right));
}

// Every character a face lacks is drawn as one: U+FFFD, or the face's own missing glyph when it lacks that too
// (SDL2_ttf draws that for any code it has no glyph for). Which glyphs there are is the same at any size.
char32_t DrawnWith(TTF_Font* face, char32_t code) {
    return TTF_GlyphIsProvided32(face, code) != 0 ? code : kReplacementCharacter;
}

}  // namespace

// Metrics at one design size; without a font, the fixed fallback. The font's face is set to this size only when a
// value is not known yet.
class Font::SizeMetrics : public GlyphMetrics {
  public:
    SizeMetrics(Font* font, int size) : m_font(font), m_size(size) {
        TTF_Font* face = font != nullptr ? font->Face(size) : nullptr;
        if (face == nullptr) {
            m_font = nullptr;
        }
        m_lineHeight = face != nullptr ? static_cast<float>(TTF_FontLineSkip(face))
                                       : static_cast<float>(size) * FontSettings::kFallbackLineHeight;
    }
    char32_t Resolve(char32_t code) const override {
        if (m_font == nullptr) {
            return code;
        }
        return m_font->DrawnAs(code);
    }
    float Advance(char32_t code) const override {
        if (m_font == nullptr) {
            return static_cast<float>(m_size) * FontSettings::kFallbackAdvance;
        }
        auto [it, fresh] = m_advances.try_emplace(code, 0.0f);
        if (fresh) {
            if (const std::optional<float> ahead = m_font->TakeMetric({m_size, code, 0, false})) {
                it->second = *ahead;
            } else if (TTF_Font* face = m_font->Face(m_size)) {
                it->second = GlyphAdvance(face, code);
            }
        }
        return it->second;
    }
    float LineHeight() const override { return m_lineHeight; }
    float Kerning(char32_t left, char32_t right) const override {
        if (m_font == nullptr) {
            return 0.0f;
        }
        const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
        auto [it, fresh] = m_kerning.try_emplace(key, 0.0f);
        if (fresh) {
            if (const std::optional<float> ahead = m_font->TakeMetric({m_size, left, right, true})) {
                it->second = *ahead;
            } else if (TTF_Font* face = m_font->Face(m_size)) {
                it->second = PairKerning(face, left, right);
            }
        }
        return it->second;
    }

  private:
    Font* m_font;  // null for the fallback
    int m_size;
    float m_lineHeight = 0.0f;
    mutable std::unordered_map<char32_t, float> m_advances;
    mutable std::unordered_map<std::uint64_t, float> m_kerning;
};

// A read-only view of a whole file, shared with the page cache; the font reads only the tables it needs from it.
class Font::MappedFile {
  public:
    // Null when the file cannot be opened or mapped.
    static std::unique_ptr<MappedFile> Open(const std::filesystem::path& file) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return nullptr;
        }
        struct stat info {};
        void* data = MAP_FAILED;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            data = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        }
        ::close(fd);
        if (data == MAP_FAILED) {
            return nullptr;
        }
        return std::unique_ptr<MappedFile>(new MappedFile(data, static_cast<std::size_t>(info.st_size)));
    }
    ~MappedFile() { ::munmap(m_data, m_size); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const void* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

  private:
    MappedFile(void* data, std::size_t size) : m_data(data), m_size(size) {}
    void* m_data;
    std::size_t m_size;
};

GlyphAtlas::GlyphAtlas(bool keepsPixels) : m_keepsPixels(keepsPixels) {}

void GlyphAtlas::MakeTexture() {
    if (!m_texture) {
        // White ink: the label's colour multiplies it; only the alpha holds the glyphs.
        TextureData data;
        data.width = kSize;
        data.height = kSize;
        data.pixels.resize(static_cast<std::size_t>(kSize) * kSize * 4);
        std::uint8_t* out = data.pixels.data();
        const std::size_t texels = static_cast<std::size_t>(kSize) * kSize;
        for (std::size_t i = 0; i < texels; ++i) {
            out[i * 4] = 255;
            out[i * 4 + 1] = 255;
            out[i * 4 + 2] = 255;
            out[i * 4 + 3] = 0;
        }
        m_texture = std::make_shared<Texture>("glyphs", std::move(data), true);
    }
}

TextureData* GlyphAtlas::Pixels() {
    if (!m_keepsPixels) {
        return nullptr;
    }
    MakeTexture();
    return &m_texture->EditPixels();
}

void GlyphAtlas::MarkRows(int first, int end) {
    m_dirtyFirst = std::min(m_dirtyFirst, first);
    m_dirtyEnd = std::max(m_dirtyEnd, end);
}

void GlyphAtlas::Clear() {
    if (m_texture && m_keepsPixels) {
        TextureData& data = m_texture->EditPixels();
        for (std::size_t i = 3; i < data.pixels.size(); i += 4) {
            data.pixels[i] = 0;
        }
        MarkRows(0, kSize);
    }
    m_x = 1;
    m_y = 1;
    m_rowHeight = 0;
    ++m_generation;
}

std::optional<GlyphImage> GlyphAtlas::Add(int width, int height, const std::uint8_t* alpha, int pitch, float scale,
                                          glm::vec2 offset) {
    return Place(width, height, scale, offset, [alpha, pitch, width](int row, std::uint8_t* out) {
        const std::uint8_t* src = alpha + static_cast<std::ptrdiff_t>(row) * pitch;
        std::copy(src, src + width, out);
    });
}

std::optional<GlyphImage> GlyphAtlas::Place(int width, int height, float scale, glm::vec2 offset,
                                            const std::function<void(int row, std::uint8_t* out)>& writeRow) {
    // One empty texel around each glyph keeps neighbours from bleeding in when sampled.
    if (width <= 0 || height <= 0 || width + 2 > kSize || height + 2 > kSize) {
        return std::nullopt;
    }
    if (m_x + width + 1 > kSize) {
        m_x = 1;
        m_y += m_rowHeight + 1;
        m_rowHeight = 0;
    }
    if (m_y + height + 1 > kSize) {
        Clear();
    }
    if (writeRow) {
        if (TextureData* data = Pixels()) {
            std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width));
            for (int row = 0; row < height; ++row) {
                // Texture rows count from the bottom.
                const int ty = kSize - 1 - (m_y + row);
                writeRow(row, alpha.data());
                std::uint8_t* out =
                    &data->pixels[(static_cast<std::size_t>(ty) * kSize + static_cast<std::size_t>(m_x)) * 4 + 3];
                for (int x = 0; x < width; ++x) {
                    out[static_cast<std::size_t>(x) * 4] = alpha[static_cast<std::size_t>(x)];
                }
            }
            MarkRows(kSize - (m_y + height), kSize - m_y);
        }
    }
    GlyphImage image;
    image.offset = offset;
    image.size = {static_cast<float>(width) / scale, static_cast<float>(height) / scale};
    const float inv = 1.0f / static_cast<float>(kSize);
    image.uvMin = {static_cast<float>(m_x) * inv, static_cast<float>(kSize - m_y - height) * inv};
    image.uvMax = {static_cast<float>(m_x + width) * inv, static_cast<float>(kSize - m_y) * inv};
    m_x += width + 1;
    m_rowHeight = std::max(m_rowHeight, height);
    return image;
}

const std::shared_ptr<Texture>& GlyphAtlas::GetTexture() {
    if (!m_keepsPixels) {
        if (!m_texture) {
            TextureData data;
            data.width = kSize;
            data.height = kSize;
            m_texture = std::make_shared<Texture>("glyphs", std::move(data), true);
        }
        return m_texture;
    }
    // Only made, not edited: asking for the pixels to write would copy them while the last frame's packet holds them.
    MakeTexture();
    // The rows written since the texture was last asked for become one revision, so a back end uploads those alone.
    if (m_dirtyEnd > m_dirtyFirst) {
        m_texture->RowsChanged(m_dirtyFirst, m_dirtyEnd - m_dirtyFirst);
    }
    m_dirtyFirst = kSize;
    m_dirtyEnd = 0;
    return m_texture;
}

namespace {

// SDL2_ttf counts its starts in a plain global, and FreeType wants faces made and ended one at a time on the library
// they share; a face opened ahead does both on another thread.
std::mutex& FaceMutex() {
    static std::mutex mutex;
    return mutex;
}

// The printable ASCII, measured ahead.
constexpr char32_t kFirstAscii = 0x20;
constexpr char32_t kEndAscii = 0x7F;

// Loads each printable ASCII glyph's metrics, which SDL2_ttf keeps for the first labels' layout; with `sizes`, also
// the room each takes undrawn, as its one-character text measures ({-1, -1} when it cannot be measured).
void MeasureAscii(TTF_Font* face, std::vector<std::pair<int, int>>* sizes) {
    for (char32_t code = kFirstAscii; code < kEndAscii; ++code) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        TTF_GlyphMetrics32(face, code, &minX, &maxX, &minY, &maxY, &advance);
        if (sizes != nullptr) {
            const char text[2] = {static_cast<char>(code), '\0'};
            int width = 0;
            int height = 0;
            const bool measured = TTF_SizeUTF8(face, text, &width, &height) == 0;
            sizes->emplace_back(measured ? width : -1, measured ? height : -1);
        }
    }
}

// The alpha of one glyph as drawing it gives it, by whichever face.
struct DrawnGlyph {
    bool drawn = false;  // false: the face gave no image
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;  // width x height, top row first
};

DrawnGlyph DrawGlyph(TTF_Font* face, char32_t code) {
    DrawnGlyph out;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(face, code, white);
    if (surface != nullptr && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (surface == nullptr) {
        return out;
    }
    out.drawn = true;
    out.width = std::max(surface->w, 0);
    out.height = std::max(surface->h, 0);
    out.alpha.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    // The alpha is the top byte of each 32-bit pixel.
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    for (int row = 0; row < out.height; ++row) {
        const std::uint8_t* line = pixels + static_cast<std::ptrdiff_t>(row) * surface->pitch;
        std::uint8_t* to = out.alpha.data() + static_cast<std::ptrdiff_t>(row) * out.width;
        for (int x = 0; x < out.width; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, line + static_cast<std::ptrdiff_t>(x) * 4, 4);
            to[x] = static_cast<std::uint8_t>(pixel >> 24);
        }
    }
    SDL_FreeSurface(surface);
    return out;
}

}  // namespace

Font::Opening::Opening() = default;

// The face and the start move with the opening: only one closes them.
Font::Opening::Opening(Opening&& other) noexcept
    : initialised(std::exchange(other.initialised, false)),
      mapped(std::move(other.mapped)),
      face(std::exchange(other.face, nullptr)),
      size(other.size),
      error(std::move(other.error)),
      asciiSizes(std::move(other.asciiSizes)) {}

Font::Opening& Font::Opening::operator=(Opening&& other) noexcept {
    if (this != &other) {
        Opening old(std::move(*this));
        initialised = std::exchange(other.initialised, false);
        mapped = std::move(other.mapped);
        face = std::exchange(other.face, nullptr);
        size = other.size;
        error = std::move(other.error);
        asciiSizes = std::move(other.asciiSizes);
    }
    return *this;
}

Font::Opening::~Opening() {
    if (face != nullptr || initialised) {
        const std::lock_guard lock(FaceMutex());
        if (face != nullptr) {
            TTF_CloseFont(face);
        }
        if (initialised) {
            TTF_Quit();
        }
    }
}

// Glyphs drawn ahead on a thread of its own, with its own face on the font's mapped file, in the order asked for;
// before them, the advances and kernings the texts' layout will want. Those asked for later, for a screen not yet
// shown, wait behind all of these.
class Font::Rasteriser {
  public:
    using Key = std::pair<char32_t, int>;  // the character drawn and the pixel size
    // Glyphs asked for and not yet taken are kept up to this many, and as many layout values; more are left to be
    // worked out where they are wanted.
    static constexpr std::size_t kMaxKept = 4096;

    explicit Rasteriser(const MappedFile& file) : m_file(file) {}
    ~Rasteriser() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    Rasteriser(const Rasteriser&) = delete;
    Rasteriser& operator=(const Rasteriser&) = delete;

    // Queues the text's layout values at a design size and the glyphs not asked for yet.
    void Add(std::string_view text, int size, const std::vector<Key>& keys) {
        bool queued = false;
        bool idle = false;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping || m_failed) {
                return;
            }
            if (m_texts.size() < kMaxKept) {
                m_texts.emplace_back(std::string(text), size);
                queued = true;
            }
            for (const Key& key : keys) {
                if (m_asked.size() < kMaxKept && m_asked.insert(key).second) {
                    m_queue.push_back(key);
                    queued = true;
                }
            }
            idle = m_idle;
            if (queued && !Start()) {
                return;
            }
        }
        // A thread at work takes the new ones in turn: only an idle one is woken, so a label's few glyphs cost no
        // system call.
        if (queued && idle) {
            m_wake.notify_one();
        }
    }

    // Queues behind everything else the advances of codes at a design size and the glyphs not asked for yet; these
    // stay queued through DropQueued.
    void AddLater(std::u32string codes, int size, const std::vector<Key>& keys) {
        bool idle = false;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping || m_failed) {
                return;
            }
            if (!codes.empty() && m_laterAdvances.size() < kMaxKept) {
                m_laterAdvances.emplace_back(std::move(codes), size);
            }
            for (const Key& key : keys) {
                if (m_asked.size() < kMaxKept && m_asked.insert(key).second) {
                    m_later.push_back(key);
                }
            }
            idle = m_idle;
            if (!Start()) {
                return;
            }
        }
        if (idle) {
            m_wake.notify_one();
        }
    }

    // The glyph drawn here (waited for while it is being drawn); none when it was not asked for or not begun, and is
    // then no longer asked for.
    std::optional<DrawnGlyph> Take(const Key& key) {
        std::unique_lock lock(m_mutex);
        if (!m_asked.contains(key)) {
            return std::nullopt;
        }
        m_drawnOne.wait(lock, [&] { return m_current != key; });
        m_asked.erase(key);
        if (auto done = m_done.find(key); done != m_done.end()) {
            DrawnGlyph glyph = std::move(done->second);
            m_done.erase(done);
            return glyph;
        }
        std::erase(m_queue, key);
        std::erase(m_later, key);
        return std::nullopt;
    }

    // A layout value worked out here; none when it is not done.
    std::optional<float> TakeMetric(const MetricKey& key) {
        const std::lock_guard lock(m_mutex);
        auto done = m_metrics.find(key);
        if (done == m_metrics.end()) {
            return std::nullopt;
        }
        const float value = done->second;
        m_metrics.erase(done);
        return value;
    }

    // Forgets the glyphs and texts not begun.
    void DropQueued() {
        const std::lock_guard lock(m_mutex);
        for (const Key& key : m_queue) {
            m_asked.erase(key);
        }
        m_queue.clear();
        m_texts.clear();
    }

  private:
    static constexpr Key kNone{0, 0};

    // Starts the thread if it is not running (the lock held); false, with nothing left queued, when no thread can be
    // had: every glyph is then drawn where it is shown.
    bool Start() {
        if (m_thread.joinable()) {
            return true;
        }
        try {
            m_thread = std::thread([this] { Serve(); });
            return true;
        } catch (const std::system_error&) {
            Fail();
            return false;
        }
    }

    void Fail() {
        m_failed = true;
        m_queue.clear();
        m_asked.clear();
        m_texts.clear();
        m_later.clear();
        m_laterAdvances.clear();
    }

    // Values kept for the layout, the oldest gone when there are too many: values it had worked out itself are
    // never taken.
    void Keep(const std::vector<std::pair<MetricKey, float>>& values) {
        if (m_metrics.size() + values.size() > kMaxKept) {
            m_metrics.clear();
        }
        m_metrics.insert(values.begin(), values.end());
    }

    // The values the layout of text asks for that were not worked out before: each character's advance, and the
    // kerning of each pair on a line (a superset of the pairs it measures, as it breaks lines).
    void Measure(TTF_Font* face, const std::string& text, int size, std::vector<std::pair<MetricKey, float>>& out) {
        char32_t previous = 0;
        bool onLine = false;  // previous is the character before on this line
        for (const MarkedChar& mc : ParseMarkup(text)) {
            if (mc.code == '\n') {
                onLine = false;
                continue;
            }
            // Resolved as the layout does: the face's replacement for a character it lacks.
            const char32_t code = DrawnWith(face, mc.code);
            if (const MetricKey advance{size, code, 0, false}; m_measured.insert(advance).second) {
                out.emplace_back(advance, GlyphAdvance(face, code));
            }
            if (onLine) {
                if (const MetricKey kerning{size, previous, code, true}; m_measured.insert(kerning).second) {
                    out.emplace_back(kerning, PairKerning(face, previous, code));
                }
            }
            previous = code;
            onLine = true;
        }
    }

    void Serve() {
        TTF_Font* face = nullptr;
        {
            const std::lock_guard lock(FaceMutex());
            if (m_file.Size() <= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
                if (SDL_RWops* source = SDL_RWFromConstMem(m_file.Data(), static_cast<int>(m_file.Size()))) {
                    face = TTF_OpenFontRW(source, 1, kOpenSize);
                }
            }
        }
        int faceSize = kOpenSize;
        std::unique_lock lock(m_mutex);
        while (face != nullptr) {
            m_idle = true;
            m_wake.wait(lock, [this] {
                return m_stopping || !m_queue.empty() || !m_texts.empty() || !m_later.empty() ||
                       !m_laterAdvances.empty();
            });
            m_idle = false;
            if (m_stopping) {
                break;
            }
            // The layout comes before the drawing: its values first.
            if (!m_texts.empty()) {
                auto [text, size] = std::move(m_texts.front());
                m_texts.pop_front();
                lock.unlock();
                std::vector<std::pair<MetricKey, float>> values;
                if (size == faceSize || TTF_SetFontSize(face, size) == 0) {
                    faceSize = size;
                    Measure(face, text, size, values);
                } else {
                    faceSize = 0;
                }
                lock.lock();
                Keep(values);
                continue;
            }
            if (m_queue.empty() && !m_laterAdvances.empty()) {
                auto [codes, size] = std::move(m_laterAdvances.front());
                m_laterAdvances.pop_front();
                lock.unlock();
                std::vector<std::pair<MetricKey, float>> values;
                if (size == faceSize || TTF_SetFontSize(face, size) == 0) {
                    faceSize = size;
                    for (char32_t code : codes) {
                        // Resolved as the layout does.
                        const char32_t drawn = DrawnWith(face, code);
                        if (const MetricKey advance{size, drawn, 0, false}; m_measured.insert(advance).second) {
                            values.emplace_back(advance, GlyphAdvance(face, drawn));
                        }
                    }
                } else {
                    faceSize = 0;
                }
                lock.lock();
                Keep(values);
                continue;
            }
            std::deque<Key>& from = m_queue.empty() ? m_later : m_queue;
            const Key key = from.front();
            from.pop_front();
            m_current = key;
            lock.unlock();
            std::optional<DrawnGlyph> glyph;
            if (key.second == faceSize || TTF_SetFontSize(face, key.second) == 0) {
                faceSize = key.second;
                glyph = DrawGlyph(face, key.first);
            } else {
                faceSize = 0;
            }
            lock.lock();
            if (glyph) {
                m_done.emplace(key, std::move(*glyph));
            } else {
                m_asked.erase(key);  // drawn where it is shown
            }
            m_current = kNone;
            m_drawnOne.notify_all();
        }
        if (face == nullptr) {
            Fail();
        }
        lock.unlock();
        if (face != nullptr) {
            const std::lock_guard faceLock(FaceMutex());
            TTF_CloseFont(face);
        }
        // SDL keeps this thread's error text until told.
        SDL_TLSCleanup();
    }

    static constexpr int kOpenSize = 16;
    const MappedFile& m_file;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drawnOne;
    std::deque<Key> m_queue;
    std::set<Key> m_asked;  // queued, being drawn or drawn, and not yet taken
    std::map<Key, DrawnGlyph> m_done;
    std::deque<std::pair<std::string, int>> m_texts;  // to measure, at their design sizes
    std::map<MetricKey, float> m_metrics;             // measured and not yet taken
    std::set<MetricKey> m_measured;                   // ever measured; the thread's own
    // For a screen still to come, after everything above.
    std::deque<Key> m_later;
    std::deque<std::pair<std::u32string, int>> m_laterAdvances;
    Key m_current = kNone;
    bool m_stopping = false;
    bool m_failed = false;
    bool m_idle = false;  // the thread waits for work
    std::thread m_thread;
};

Font::Font(std::filesystem::path file, bool drawsGlyphs)
    : m_file(std::move(file)), m_drawsGlyphs(drawsGlyphs), m_atlas(drawsGlyphs) {}

Font::~Font() {
    m_rasteriser.reset();
    if (m_opener.joinable()) {
        m_opener.join();
    }
    const std::lock_guard lock(FaceMutex());
    if (m_face != nullptr) {
        TTF_CloseFont(m_face);
    }
    if (m_initialised) {
        TTF_Quit();
    }
}

Font::Opening Font::OpenFile(const std::filesystem::path& file, int pixelSize) {
    Opening out;
    out.size = pixelSize;
    if (file.empty()) {
        out.error = "Font " + std::string(FontSettings::kFileName) + " was not found below " + FontSettings::kFolder;
        return out;
    }
    // Mapped first: the face reads its tables from the page cache without holding the lock for it.
    std::unique_ptr<MappedFile> mapped = MappedFile::Open(file);
    const std::lock_guard lock(FaceMutex());
    if (TTF_Init() != 0) {
        out.error = std::string("Font: SDL2_ttf could not start (") + TTF_GetError() + ")";
        return out;
    }
    out.initialised = true;
    out.mapped = std::move(mapped);
    SDL_RWops* source = nullptr;
    if (out.mapped && out.mapped->Size() <= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        source = SDL_RWFromConstMem(out.mapped->Data(), static_cast<int>(out.mapped->Size()));
    }
    // Unmapped, the file is read through SDL, which also gives the reason when it cannot be.
    out.face =
        source != nullptr ? TTF_OpenFontRW(source, 1, pixelSize) : TTF_OpenFont(file.string().c_str(), pixelSize);
    if (out.face == nullptr) {
        out.error = "Font " + file.string() + " could not be opened (" + TTF_GetError() + ")";
        return out;
    }
    std::string problem = out.mapped ? FontTablesProblem(out.mapped->Data(), out.mapped->Size()) : std::string();
    if (problem.empty()) {
        problem = FontGlyphProblem(out.face);
    }
    if (!problem.empty()) {
        TTF_CloseFont(out.face);
        out.face = nullptr;
        out.error = "Font " + file.string() + " cannot be read whole (" + problem + ")";
    }
    return out;
}

void Font::OpenAhead(int pixelSize) {
    if (m_tried || m_opener.joinable() || m_file.empty()) {
        return;
    }
    pixelSize = std::clamp(pixelSize, FontSettings::kMinSize, FontSettings::kMaxSize * 4);
    try {
        m_opener = std::thread([this, pixelSize] {
            m_ahead = OpenFile(m_file, pixelSize);
            // Measured here, beside the boot, rather than at the first labels.
            if (m_ahead.face != nullptr) {
                MeasureAscii(m_ahead.face, m_drawsGlyphs ? nullptr : &m_ahead.asciiSizes);
            }
            // SDL keeps this thread's error text until told; it was copied.
            SDL_TLSCleanup();
        });
    } catch (const std::system_error&) {
        // No thread to spare: the first use opens it.
    }
}

void Font::Take(Opening opened) {
    m_tried = true;
    m_initialised = opened.initialised;
    opened.initialised = false;
    m_mapped = std::move(opened.mapped);
    if (!opened.error.empty()) {
        Log::Platform(LogLevel::Error, opened.error + "; labels measure with fixed metrics and show no text");
        if (m_onFailure) {
            m_onFailure(opened.error);
        }
        return;
    }
    m_face = opened.face;
    opened.face = nullptr;
    m_faceSize = opened.size;
    m_asciiSizes = std::move(opened.asciiSizes);
    m_asciiSize = opened.size;
    m_loaded = true;
}

void Font::Open(int pixelSize) {
    if (m_opener.joinable()) {
        m_opener.join();
        Take(std::move(m_ahead));
        return;
    }
    Take(OpenFile(m_file, pixelSize));
}

bool Font::Loaded() {
    if (!m_tried) {
        Open(16);
    }
    return m_loaded;
}

TTF_Font* Font::Face(int pixelSize) {
    pixelSize = std::clamp(pixelSize, FontSettings::kMinSize, FontSettings::kMaxSize * 4);
    if (!m_tried) {
        Open(pixelSize);
    }
    if (!m_loaded) {
        return nullptr;
    }
    if (pixelSize != m_faceSize) {
        if (std::find(m_badSizes.begin(), m_badSizes.end(), pixelSize) != m_badSizes.end()) {
            return nullptr;
        }
        // The switch empties SDL2_ttf's own glyph cache; every value is kept here, so few switches are needed.
        if (TTF_SetFontSize(m_face, pixelSize) != 0) {
            m_badSizes.push_back(pixelSize);
            m_faceSize = 0;
            return nullptr;
        }
        m_faceSize = pixelSize;
    }
    return m_face;
}

const GlyphMetrics& Font::Metrics(int size) {
    size = std::clamp(size, FontSettings::kMinSize, FontSettings::kMaxSize);
    auto it = m_metrics.find(size);
    if (it == m_metrics.end()) {
        it = m_metrics.emplace(size, std::make_unique<SizeMetrics>(this, size)).first;
    }
    return *it->second;
}

namespace {

// The UTF-8 bytes SDL2_ttf makes of one character for its one-glyph calls (its old forms of up to six bytes
// included, which it reads back as U+FFFD); none for a code it cannot write.
std::optional<std::string> Utf8Of(char32_t code) {
    static constexpr char32_t kLimits[] = {0x80, 0x800, 0x10000, 0x200000, 0x4000000, 0x7FFFFFFF};
    static constexpr unsigned kLeads[] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    for (int bytes = 1; bytes <= 6; ++bytes) {
        if (code < kLimits[bytes - 1]) {
            std::string out(static_cast<std::size_t>(bytes), '\0');
            for (int i = bytes - 1; i > 0; --i) {
                out[static_cast<std::size_t>(i)] = static_cast<char>(0x80 | (code & 0x3F));
                code >>= 6;
            }
            out[0] = static_cast<char>(kLeads[bytes - 1] | code);
            return out;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<GlyphImage> Font::Glyph(char32_t code, int size, float scale) {
    size = std::clamp(size, FontSettings::kMinSize, FontSettings::kMaxSize);
    if (!std::isfinite(scale) || scale <= 0.0f) {
        scale = 1.0f;
    }
    const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    const GlyphKey key{code, pixelSize, m_atlas.Generation()};
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) {
        return it->second;
    }
    TTF_Font* face = Face(pixelSize);
    std::optional<GlyphImage> image;
    const std::uint64_t generation = m_atlas.Generation();
    if (face != nullptr && !m_drawsGlyphs) {
        // SDL2_ttf sizes a drawn glyph as it measures the same one-character text (a zero width draws nothing),
        // so the glyph takes the same room without being drawn.
        int width = 0;
        int height = 0;
        bool measured = false;
        if (pixelSize == m_asciiSize && code >= kFirstAscii && code < kEndAscii && !m_asciiSizes.empty()) {
            std::tie(width, height) = m_asciiSizes[code - kFirstAscii];
            measured = width >= 0;
        } else if (const std::optional<std::string> text = Utf8Of(code)) {
            measured = TTF_SizeUTF8(face, text->c_str(), &width, &height) == 0;
        }
        if (measured && width > 0) {
            image = m_atlas.Place(width, height, scale, {0.0f, 0.0f}, nullptr);
        }
    } else if (face != nullptr) {
        m_drawnScale = scale;
        std::optional<DrawnGlyph> ahead = m_rasteriser ? m_rasteriser->Take({code, pixelSize}) : std::nullopt;
        const DrawnGlyph glyph = ahead ? std::move(*ahead) : DrawGlyph(face, code);
        if (glyph.drawn) {
            const std::uint8_t* alpha = glyph.alpha.data();
            const int width = glyph.width;
            image = m_atlas.Place(width, glyph.height, scale, {0.0f, 0.0f}, [alpha, width](int row, std::uint8_t* out) {
                std::copy_n(alpha + static_cast<std::ptrdiff_t>(row) * width, width, out);
            });
        }
    }
    if (m_atlas.Generation() != generation) {
        // The atlas started again: every glyph kept so far is gone.
        m_glyphs.clear();
    }
    m_glyphs[{code, pixelSize, m_atlas.Generation()}] = image;
    return image;
}

char32_t Font::DrawnAs(char32_t code) {
    // The face keeps whatever size it has: which glyphs there are is the same at any.
    auto [it, fresh] = m_drawnAs.try_emplace(code, code);
    if (fresh) {
        it->second = DrawnWith(m_face, code);
    }
    return it->second;
}

std::optional<int> Font::PixelSizeAhead(int& size) const {
    if (!m_drawsGlyphs || !m_loaded || m_drawnScale <= 0.0f || !m_mapped) {
        return std::nullopt;
    }
    size = std::clamp(size, FontSettings::kMinSize, FontSettings::kMaxSize);
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * m_drawnScale)));
}

void Font::Expect(std::string_view text, int size) {
    const std::optional<int> ahead = text.empty() ? std::nullopt : PixelSizeAhead(size);
    if (!ahead) {
        return;
    }
    const int pixelSize = *ahead;
    const std::uint64_t generation = m_atlas.Generation();
    std::vector<Rasteriser::Key> keys;
    for (const MarkedChar& mc : ParseMarkup(text)) {
        if (mc.code == ' ' || mc.code == '\n') {
            continue;
        }
        // Drawn as the layout resolves it: the font's replacement for a character it lacks.
        const char32_t drawn = DrawnAs(mc.code);
        if (!m_glyphs.contains({drawn, pixelSize, generation})) {
            keys.emplace_back(drawn, pixelSize);
        }
    }
    if (!m_rasteriser) {
        m_rasteriser = std::make_unique<Rasteriser>(*m_mapped);
    }
    m_rasteriser->Add(text, size, keys);
}

std::optional<float> Font::TakeMetric(const MetricKey& key) {
    return m_rasteriser ? m_rasteriser->TakeMetric(key) : std::nullopt;
}

void Font::DrawAhead(std::string_view characters, int size) {
    const std::optional<int> ahead = characters.empty() ? std::nullopt : PixelSizeAhead(size);
    if (!ahead) {
        return;
    }
    const int pixelSize = *ahead;
    const std::uint64_t generation = m_atlas.Generation();
    std::u32string codes;
    std::vector<Rasteriser::Key> keys;
    for (const char32_t code : DecodeUtf8(characters)) {
        if (code == ' ' || code == '\n') {
            continue;
        }
        codes.push_back(code);
        if (const char32_t drawn = DrawnAs(code); !m_glyphs.contains({drawn, pixelSize, generation})) {
            keys.emplace_back(drawn, pixelSize);
        }
    }
    if (!m_rasteriser) {
        m_rasteriser = std::make_unique<Rasteriser>(*m_mapped);
    }
    m_rasteriser->AddLater(std::move(codes), size, keys);
}

void Font::DropExpected() {
    if (m_rasteriser) {
        m_rasteriser->DropQueued();
    }
}

}  // namespace fen
