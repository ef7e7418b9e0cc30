/*
 * Turns rows into text and manages the storage behind their cell views. A borrowed line stays
 * whole until a cell or the count is asked for; it is then cut at its TABs into arena slots, which
 * hold views and no characters. The text must therefore outlive the row, and the arena must not be
 * cleared while such a row is still read.
 */
#include "datafile/common/RowData.h"

#include <algorithm>
#include <memory>
#include <string>

namespace DataFile {

std::string LineKindName(LineKind kind) {
    switch (kind) {
        case LineKind::LINE_NONE:
            return "LINE_NONE";
        case LineKind::LINE_COMMENT:
            return "LINE_COMMENT";
        case LineKind::LINE_SECTION:
            return "LINE_SECTION";
        case LineKind::LINE_SUBSECTION:
            return "LINE_SUBSECTION";
        case LineKind::LINE_BLANK:
            return "LINE_BLANK";
        case LineKind::LINE_DATA:
            return "LINE_DATA";
    }
    // A value set from outside the enumeration shows as its number.
    return std::to_string(static_cast<std::int32_t>(kind));
}

std::string RowData::ToDataString() const {
    const std::size_t count = values.size();
    if (count == 0) {
        return "";
    }
    if (count == 1) {
        return std::string(values.View(0));
    }
    // The extra 100 covers the separators of up to 101 cells, so the append loop rarely
    // reallocates.
    std::size_t total = 100;
    for (std::size_t i = 0; i < count; ++i) {
        total += values.View(i).size();
    }
    std::string text;
    text.reserve(total);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            text.push_back('\t');
        }
        text += values.View(i);
    }
    return text;
}

std::string RowData::Dump() const {
    const std::string kind = LineKindName(LineType);
    const std::size_t count = values.size();
    if (count == 0) {
        // Tells a row without columns from one with a single empty cell, which ToDataString
        // renders alike as "".
        return kind + ": X";
    }
    if (count == 1) {
        return kind + ":\t" + std::string(values.View(0));
    }
    std::size_t total = 100;
    for (std::size_t i = 0; i < count; ++i) {
        total += values.View(i).size();
    }
    std::string text;
    text.reserve(total);
    text += kind;
    text += ":\t";
    for (std::size_t i = 0; i < count; ++i) {
        text += values.View(i);
        text.push_back('|');
    }
    return text;
}

void CellList::CutLine() const {
    const std::string_view line(m_line, m_lineSize);
    // One cell more than there are TABs, so an empty line gives one empty cell and "a\t\tb" gives
    // "a", "" and "b".
    const auto count = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
    std::string_view* const cells = m_arena->Reserve(count);
    std::size_t start = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < count; ++i, start = at + 1) {
        at = line.find('\t', start);
        cells[i] = line.substr(start, at - start);
    }
    cells[count - 1] = line.substr(start);
    m_arena->Commit(count);
    // Setting the views marks the line as cut; m_arena stays set, so BorrowedLine still works.
    m_views = cells;
    m_viewCount = static_cast<std::uint32_t>(count);
}

CellArena::~CellArena() {
    for (const Block& block : m_blocks) {
        std::allocator<std::string_view>().deallocate(block.cells, block.capacity);
    }
}

std::string_view* CellArena::Reserve(std::size_t most) {
    // A row's cells must be contiguous, so a block with too little room left is given up until
    // Clear.
    if (m_blocks.empty() || m_blocks[m_current].capacity - m_used < most) {
        if (!m_blocks.empty() && m_current + 1 < m_blocks.size() && m_blocks[m_current + 1].capacity >= most) {
            ++m_current;  // a block kept from an earlier load
        } else {
            // Blocks double from 1024 to 16384 views; a larger request gets a block of exactly its
            // size.
            const std::size_t grown =
                m_blocks.empty() ? 1024 : std::min<std::size_t>(m_blocks[m_current].capacity * 2, 16384);
            const std::size_t capacity = std::max(grown, most);
            const Block block{std::allocator<std::string_view>().allocate(capacity), capacity};
            if (m_blocks.empty()) {
                m_blocks.push_back(block);
            } else {
                // Inserting right after the current block keeps later, too small blocks for reuse.
                // Only the Block records move, so pointers to cells stay valid.
                m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(m_current) + 1, block);
                ++m_current;
            }
        }
        m_used = 0;
    }
    return m_blocks[m_current].cells + m_used;
}

const std::string_view* CellArena::Store(const std::vector<std::string_view>& cells) {
    std::string_view* at = Reserve(cells.size());
    std::uninitialized_copy(cells.begin(), cells.end(), at);
    Commit(cells.size());
    return at;
}

void CellArena::Clear() {
    // Views need no destructor; later reserves overwrite them from the first block on.
    m_current = 0;
    m_used = 0;
}

}  // namespace DataFile
