#pragma once
// What every reader's row holds: its columns and its line kind.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/common/LineKind.h"

namespace DataFile {

class CellArena;

// An optional value kept on the heap: a pointer's size in every row, where most rows never hold one. Copies are deep.
template <class T>
class HeapOptional {
  public:
    HeapOptional() = default;
    HeapOptional(const HeapOptional& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    HeapOptional& operator=(const HeapOptional& other) {
        if (this != &other) {
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        }
        return *this;
    }
    HeapOptional(HeapOptional&&) = default;
    HeapOptional& operator=(HeapOptional&&) = default;
    HeapOptional& operator=(T value) {
        m_value = std::make_unique<T>(std::move(value));
        return *this;
    }

    explicit operator bool() const { return m_value != nullptr; }
    bool has_value() const { return m_value != nullptr; }
    T& operator*() const { return *m_value; }
    T* operator->() const { return m_value.get(); }
    void reset() { m_value.reset(); }
    template <class... Args>
    T& emplace(Args&&... args) {
        m_value = std::make_unique<T>(std::forward<Args>(args)...);
        return *m_value;
    }

  private:
    std::unique_ptr<T> m_value;
};

// The columns of a row. A reader's own rows only point into the text it keeps (no string per cell): a row of the
// one-walk load holds its line uncut until a cell is first asked for, then its cells are cut into views in the
// reader's arena. The first use as strings (indexing, iterating, changing) turns them into strings of their own, so
// a row behaves like a list of strings wherever one is wanted. A copy always holds strings of its own.
class CellList {
  public:
    using value_type = std::string;
    using const_iterator = std::vector<std::string>::const_iterator;
    using iterator = const_iterator;

    CellList() = default;
    CellList(std::initializer_list<std::string> cells) : m_strings(std::make_unique<std::vector<std::string>>(cells)) {}
    CellList(const CellList& other) : m_strings(std::make_unique<std::vector<std::string>>(other.Strings())) {}
    CellList& operator=(const CellList& other) {
        if (this != &other) {
            OwnStrings() = other.Strings();
            Unborrow();
        }
        return *this;
    }
    CellList(CellList&&) = default;
    CellList& operator=(CellList&&) = default;
    CellList& operator=(std::initializer_list<std::string> cells) {
        Unborrow();
        OwnStrings() = cells;
        return *this;
    }

    std::size_t size() const {
        Cut();
        return m_views != nullptr ? m_viewCount : (m_strings ? m_strings->size() : 0);
    }
    bool empty() const { return size() == 0; }
    // The cell's text without making strings; `index` must be below size().
    std::string_view View(std::size_t index) const {
        Cut();
        return m_views != nullptr ? m_views[index] : std::string_view((*m_strings)[index]);
    }

    // The cell's text when the list only points at views (a reader's own row) and `index` is below size().
    bool BorrowedView(std::size_t index, std::string_view* view) const {
        Cut();
        // Without views the count is 0.
        if (index >= m_viewCount) {
            return false;
        }
        *view = m_views[index];
        return true;
    }
    // The whole line, TABs and all, while the list still only points into it (a row of the one-walk load): its
    // cells are the line cut at every TAB. `*tail` bytes after it belong to the same text.
    bool BorrowedLine(std::string_view* line, std::size_t* tail) const {
        if (m_arena == nullptr) {
            return false;
        }
        *line = std::string_view(m_line, m_lineSize);
        *tail = m_lineTail;
        return true;
    }

    const std::string& operator[](std::size_t index) const { return Strings()[index]; }
    std::string& operator[](std::size_t index) { return Owned()[index]; }
    const_iterator begin() const { return Strings().begin(); }
    const_iterator end() const { return Strings().end(); }
    operator const std::vector<std::string>&() const { return Strings(); }
    const std::vector<std::string>& Strings() const {
        Materialise();
        return OwnStrings();
    }

    void push_back(std::string cell) { Owned().push_back(std::move(cell)); }
    template <class... Args>
    std::string& emplace_back(Args&&... args) {
        return Owned().emplace_back(std::forward<Args>(args)...);
    }
    void clear() {
        Unborrow();
        if (m_strings) {
            m_strings->clear();
        }
    }
    // Points the list at `count` views that outlive it (the reader's own text); drops any strings.
    void Borrow(const std::string_view* views, std::uint32_t count) {
        if (m_strings) {
            m_strings->clear();
        }
        Unborrow();
        m_views = views;
        m_viewCount = count;
    }
    // Points the list at a line that outlives it, to be cut at its TABs into `arena` when a cell is first asked for;
    // drops any strings. At least `tail` bytes after the line belong to the same text (at most 64 are counted).
    void BorrowLine(std::string_view line, std::size_t tail, CellArena* arena) {
        if (m_strings) {
            m_strings->clear();
        }
        m_views = nullptr;
        m_viewCount = 0;
        m_line = line.data();
        m_lineSize = line.size();
        m_lineTail = static_cast<std::uint32_t>(std::min<std::size_t>(tail, 64));
        m_arena = arena;
    }

    friend bool operator==(const CellList& a, const CellList& b) { return a.Strings() == b.Strings(); }
    friend bool operator==(const CellList& a, const std::vector<std::string>& b) { return a.Strings() == b; }

  private:
    void Unborrow() const {
        m_views = nullptr;
        m_viewCount = 0;
        m_arena = nullptr;
        m_line = nullptr;
        m_lineSize = 0;
        m_lineTail = 0;
    }
    // Cuts a borrowed line into views, once.
    void Cut() const {
        if (m_arena != nullptr && m_views == nullptr) {
            CutLine();
        }
    }
    void CutLine() const;
    void Materialise() const {
        Cut();
        if (m_views != nullptr) {
            OwnStrings().assign(m_views, m_views + m_viewCount);
            Unborrow();
        }
    }
    std::vector<std::string>& Owned() {
        Materialise();
        return OwnStrings();
    }
    // The strings, made on first need: a reader's rows never hold any.
    std::vector<std::string>& OwnStrings() const {
        if (!m_strings) {
            m_strings = std::make_unique<std::vector<std::string>>();
        }
        return *m_strings;
    }

    mutable const std::string_view* m_views = nullptr;
    mutable std::uint32_t m_viewCount = 0;
    mutable std::uint32_t m_lineTail = 0;
    mutable std::unique_ptr<std::vector<std::string>> m_strings;
    // A borrowed line and the arena its cells are cut into; no arena without a line.
    mutable CellArena* m_arena = nullptr;
    mutable const char* m_line = nullptr;
    mutable std::size_t m_lineSize = 0;
};

class RowData {
  public:
    RowData() = default;
    RowData(const RowData&) = default;
    RowData& operator=(const RowData&) = default;
    RowData(RowData&&) = default;
    RowData& operator=(RowData&&) = default;
    virtual ~RowData() = default;

    // The columns joined by TAB; "" without columns.
    std::string ToDataString() const;
    // One-line dump: "LINE_DATA: X", "LINE_DATA:\tcol" or "LINE_DATA:\ta|b|".
    std::string Dump() const;

    CellList values;
    LineKind LineType = LineKind::LINE_NONE;
};

// Where a reader keeps the cell views of its rows: blocks that never move, so a row's views stay put while more
// rows are added. Cleared, it keeps its blocks for the next load.
class CellArena {
  public:
    CellArena() = default;
    CellArena(const CellArena&) = delete;
    CellArena& operator=(const CellArena&) = delete;
    ~CellArena();

    // A lasting copy of `cells`.
    const std::string_view* Store(const std::vector<std::string_view>& cells);
    // Room for `most` views at the end of the blocks, to be written in place and kept with Commit.
    std::string_view* Reserve(std::size_t most);
    // Keeps the first `count` views written at the last Reserve.
    void Commit(std::size_t count) { m_used += count; }
    // How many views the last Reserve made room for, at least (its block's room).
    std::size_t Room() const { return m_blocks.empty() ? 0 : m_blocks[m_current].capacity - m_used; }
    // Forgets every view.
    void Clear();

  private:
    // Blocks are left unfilled until cells are copied in: a small file never pays for a large block.
    struct Block {
        std::string_view* cells;
        std::size_t capacity;
    };
    std::vector<Block> m_blocks;
    // The block being filled; those after it are kept from an earlier load, unused.
    std::size_t m_current = 0;
    std::size_t m_used = 0;
};

// The rows of a reader in file order. The reader's RowStore owns them; the list only points at them.
using RowList = std::vector<RowData*>;

// Appends a row and grows the list by 500 rows whenever it becomes full (not by doubling). Inline: every line of
// a load is stored.
inline void StoreRow(RowList& rows, RowData* row) {
    rows.push_back(row);
    if (rows.size() == rows.capacity()) {
        rows.reserve(rows.capacity() + 500);
    }
}

// Where a reader makes its rows: blocks of rows that never move, so a file of thousands of lines costs a handful of
// allocations instead of one per line. Cleared, it keeps its blocks for the next load.
template <class RowT>
class RowStore {
  public:
    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    ~RowStore() {
        Clear();
        for (Block& block : m_blocks) {
            std::allocator<RowT>().deallocate(block.rows, block.capacity);
        }
    }

    // Inline, and from two pointers: a load makes a row for every line.
    template <class... Args>
    RowT* Make(Args&&... args) {
        if (m_next == m_end) {
            NextBlock();
        }
        RowT* row = ::new (static_cast<void*>(m_next)) RowT(std::forward<Args>(args)...);
        ++m_next;
        return row;
    }
    // Destroys every row.
    void Clear() {
        KeepCount();
        for (Block& block : m_blocks) {
            std::destroy_n(block.rows, block.used);
            block.used = 0;
        }
        m_current = 0;
        m_next = m_blocks.empty() ? nullptr : m_blocks.front().rows;
        m_end = m_blocks.empty() ? nullptr : m_blocks.front().rows + m_blocks.front().capacity;
    }

  private:
    struct Block {
        RowT* rows;
        std::size_t used;
        std::size_t capacity;
    };
    // The rows made in the block being filled go into its count.
    void KeepCount() {
        if (m_next != nullptr) {
            m_blocks[m_current].used = static_cast<std::size_t>(m_next - m_blocks[m_current].rows);
        }
    }
    // Moves on to a block with room: one kept from an earlier load, else a new one. Without a block yet, both
    // pointers are null.
    [[gnu::noinline]] void NextBlock() {
        KeepCount();
        if (m_next != nullptr && m_current + 1 < m_blocks.size()) {
            ++m_current;  // a block kept from an earlier load
        } else {
            // Small files stay small; large ones settle at a block of 1024 rows.
            const std::size_t capacity =
                m_blocks.empty() ? 64 : std::min<std::size_t>(m_blocks.back().capacity * 2, 1024);
            m_blocks.push_back(Block{std::allocator<RowT>().allocate(capacity), 0, capacity});
            m_current = m_blocks.size() - 1;
        }
        Block& block = m_blocks[m_current];
        m_next = block.rows + block.used;
        m_end = block.rows + block.capacity;
    }

    std::vector<Block> m_blocks;
    // The block being filled; those after it are empty.
    std::size_t m_current = 0;
    // The next row's room and the end of the block being filled; null before the first block.
    RowT* m_next = nullptr;
    RowT* m_end = nullptr;
};

}  // namespace DataFile
