#pragma once
// The text fields of table rows. A table load makes thousands of them; a string each would cost a heap allocation
// for most, so a row filled by its table's load points into one block store kept alive by the rows that use it.
// Any other text (a copy, an assignment) is held by the field itself, so a RowText behaves like a string that
// owns its text wherever it goes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Texts of one table load, each copied once into blocks that never move and ended by a NUL.
class RowTextArena {
  public:
    RowTextArena() = default;
    RowTextArena(const RowTextArena&) = delete;
    RowTextArena& operator=(const RowTextArena&) = delete;

    // A lasting copy of `text`; its data is followed by a NUL.
    std::string_view Keep(std::string_view text) {
        const std::size_t need = text.size() + 1;
        if (m_left < need) {
            AddBlock(need);
        }
        char* at = m_next;
        CopyText(at, text.data(), text.size());
        at[text.size()] = '\0';
        m_next += need;
        m_left -= need;
        return std::string_view(at, text.size());
    }

    // A lasting copy of `text` with each backslash-n pair made a line break, read left to right; `first` is where
    // the first pair stands. Its data is followed by a NUL.
    std::string_view KeepWithBreaks(std::string_view text, std::size_t first);

    // The store the row fields filled on this thread are kept in; null outside a table load.
    static RowTextArena* Current() { return s_current; }

    // Makes `arena` the current store for its lifetime.
    class Scope {
      public:
        explicit Scope(RowTextArena* arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        RowTextArena* m_previous;
    };

  private:
    // A new block with room for at least `need` bytes.
    void AddBlock(std::size_t need);
    // Copies `size` bytes. Most table texts are short: they are moved as two words or two sixteen-byte pieces that
    // may overlap, without the size steps of a library call.
    static void CopyText(char* to, const char* from, std::size_t size) {
        if (size > 32) {
            std::memcpy(to, from, size);
        } else if (size >= 16) {
            CopyPiece<16>(to, from);
            CopyPiece<16>(to + size - 16, from + size - 16);
        } else if (size >= 8) {
            CopyPiece<8>(to, from);
            CopyPiece<8>(to + size - 8, from + size - 8);
        } else if (size >= 4) {
            CopyPiece<4>(to, from);
            CopyPiece<4>(to + size - 4, from + size - 4);
        } else {
            for (std::size_t i = 0; i < size; ++i) {
                to[i] = from[i];
            }
        }
    }
    template <std::size_t N>
    static void CopyPiece(char* to, const char* from) {
        char piece[N];
        std::memcpy(piece, from, N);
        std::memcpy(to, piece, N);
    }

    // Every text field set on this thread asks for it, so it is read inline.
    static inline thread_local RowTextArena* s_current = nullptr;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    std::size_t m_left = 0;
    std::size_t m_lastBlock = 0;
};

class RowText {
  public:
    RowText() = default;
    explicit RowText(std::string_view text) { Own(text); }
    explicit RowText(const std::string& text) { Own(text); }
    RowText(const RowText& other) { Own(other.View()); }
    RowText(RowText&& other) noexcept;
    ~RowText() { Release(); }
    RowText& operator=(const RowText& other);
    RowText& operator=(RowText&& other) noexcept;
    RowText& operator=(std::string_view text);
    RowText& operator=(const std::string& text) { return *this = std::string_view(text); }
    RowText& operator=(const char* text) { return *this = std::string_view(text); }

    // Sets the text: into the current table load's store when there is one (the row must hold that store), else
    // held here.
    void Set(std::string_view text) {
        RowTextArena* arena = RowTextArena::Current();
        if (text.empty()) {
            Release();
            return;
        }
        if (arena == nullptr) {
            *this = text;
            return;
        }
        const std::string_view kept = arena->Keep(text);
        Release();
        m_data = kept.data();
        m_size = kept.size();
    }

    // Set(text) with each backslash-n pair of `text` made a line break; `first` is where the first pair stands.
    // Written straight into the current table load's store when there is one.
    void SetWithBreaks(std::string_view text, std::size_t first);

    std::string_view View() const { return std::string_view(m_data, m_size & kSizeMask); }
    operator std::string_view() const { return View(); }
    operator std::string() const { return std::string(View()); }
    std::string str() const { return std::string(View()); }

    // Always followed by a NUL.
    const char* data() const { return m_data; }
    const char* c_str() const { return m_data; }
    std::size_t size() const { return m_size & kSizeMask; }
    std::size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    bool starts_with(std::string_view prefix) const { return View().starts_with(prefix); }
    bool ends_with(std::string_view suffix) const { return View().ends_with(suffix); }

    friend bool operator==(const RowText& a, const RowText& b) { return a.View() == b.View(); }
    friend bool operator==(const RowText& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const RowText& a, const char* b) { return a.View() == std::string_view(b); }
    friend bool operator==(const RowText& a, const std::string& b) { return a.View() == std::string_view(b); }
    friend std::ostream& operator<<(std::ostream& out, const RowText& text) { return out << text.View(); }
    // Joined into log lines and paths the way a std::string field would be.
    friend std::string operator+(std::string a, const RowText& b) { return a.append(b.View()); }
    friend std::string operator+(const char* a, const RowText& b) { return std::string(a).append(b.View()); }
    friend std::string operator+(const RowText& a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(const RowText& a, const char* b) { return a.str().append(b); }

  private:
    // The top bit of m_size marks text held here (freed with the field); without it the text is a load's store's
    // or the shared empty text. A row has many of these, so the field is two words.
    static constexpr std::size_t kOwnedBit = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);
    static constexpr std::size_t kSizeMask = ~kOwnedBit;

    // Copies `text` into a buffer of the field's own.
    void Own(std::string_view text);
    void Release() noexcept {
        if ((m_size & kOwnedBit) != 0) {
            delete[] m_data;
        }
        m_data = "";
        m_size = 0;
    }

    const char* m_data = "";
    std::size_t m_size = 0;
};
