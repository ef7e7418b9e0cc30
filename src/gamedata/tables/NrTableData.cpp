#include "gamedata/tables/NrTableData.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "datafile/common/CellParse.h"
#include "platform/core/Log.h"

namespace {

// Held only for a few instructions, so a waiter spins instead of sleeping: a table load takes it for every row, and
// the usual mutex costs several times as much when, as always here, nobody else holds it.
class SpinLock {
  public:
    void lock() {
        while (m_held.exchange(true, std::memory_order_acquire)) {
            while (m_held.load(std::memory_order_relaxed)) {
                std::this_thread::yield();
            }
        }
    }
    void unlock() { m_held.store(false, std::memory_order_release); }

  private:
    std::atomic<bool> m_held{false};
};

// The row pools: room is handed out in steps of kRowAlign bytes up to kLargestPooled; larger rows use the heap.
constexpr std::size_t kRowAlign = alignof(std::max_align_t);
constexpr std::size_t kLargestPooled = 2048;
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kFirstBlockRows = 16;

class RowPools {
  public:
    struct FreeRow {
        FreeRow* next;
    };
    // What a pool can hand out without new blocks: freed rows, then unused room from its start.
    struct Stock {
        FreeRow* freed = nullptr;
        std::byte* next = nullptr;
        std::size_t left = 0;
    };

    void* Take(std::size_t size) {
        const std::lock_guard<SpinLock> lock(m_lock);
        Stock& stock = m_pools[ClassOf(size)].stock;
        if (stock.freed == nullptr && stock.left < Rounded(size)) {
            AddBlock(m_pools[ClassOf(size)], size);
        }
        return Carve(stock, size);
    }
    void Give(void* row, std::size_t size) {
        const std::lock_guard<SpinLock> lock(m_lock);
        Stock& stock = m_pools[ClassOf(size)].stock;
        stock.freed = ::new (row) FreeRow{stock.freed};
        FEN_POISON_ROOM(row, Rounded(size));
    }

    // A row of `size` from `stock`, which holds at least one: a freed row first.
    static void* Carve(Stock& stock, std::size_t size) {
        if (stock.freed != nullptr) {
            FreeRow* row = stock.freed;
            FEN_UNPOISON_ROOM(row, size);
            stock.freed = row->next;
            return row;
        }
        void* row = stock.next;
        FEN_UNPOISON_ROOM(row, size);
        stock.next += Rounded(size);
        stock.left -= Rounded(size);
        return row;
    }
    static bool HoldsRow(const Stock& stock, std::size_t size) {
        return stock.freed != nullptr || stock.left >= Rounded(size);
    }
    // The whole stock of the pool of `size`, with at least one row (a new block when it has none), taken from it:
    // rows are then made from it without the lock.
    Stock Lend(std::size_t size) {
        const std::lock_guard<SpinLock> lock(m_lock);
        Pool& pool = m_pools[ClassOf(size)];
        if (!HoldsRow(pool.stock, size)) {
            AddBlock(pool, size);
        }
        return std::exchange(pool.stock, Stock{});
    }
    // A lent stock not used up goes back to its pool.
    void TakeBack(std::size_t size, Stock lent) {
        const std::lock_guard<SpinLock> lock(m_lock);
        Stock& stock = m_pools[ClassOf(size)].stock;
        if (stock.left == 0) {
            stock.next = lent.next;
            stock.left = lent.left;
        } else {
            // The pool has room of its own again: the lent room's rows join the freed ones.
            for (; lent.left >= Rounded(size); lent.next += Rounded(size), lent.left -= Rounded(size)) {
                FEN_UNPOISON_ROOM(lent.next, sizeof(FreeRow));
                stock.freed = ::new (lent.next) FreeRow{stock.freed};
                FEN_POISON_ROOM(lent.next, sizeof(FreeRow));
            }
        }
        if (lent.freed != nullptr) {
            FreeRow* last = lent.freed;
            while (true) {
                FEN_UNPOISON_ROOM(last, sizeof(FreeRow));
                FreeRow* next = last->next;
                if (next == nullptr) {
                    break;
                }
                FEN_POISON_ROOM(last, sizeof(FreeRow));
                last = next;
            }
            last->next = stock.freed;
            FEN_POISON_ROOM(last, sizeof(FreeRow));
            stock.freed = lent.freed;
        }
    }

  private:
    struct Pool {
        Stock stock;
        std::size_t blockBytes = 0;
    };
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kRowAlign; }
    // The room a row of `size` takes.
    static std::size_t Rounded(std::size_t size) { return (ClassOf(size) + 1) * kRowAlign; }
    // Unused room left in the stock holds less than a row and stays unused.
    void AddBlock(Pool& pool, std::size_t size) {
        // A small table's pool stays small; a large one's blocks grow to kBlockBytes.
        pool.blockBytes = std::min(kBlockBytes, std::max(pool.blockBytes * 2, kFirstBlockRows * Rounded(size)));
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(pool.blockBytes));
        pool.stock.next = m_blocks.back().get();
        pool.stock.left = pool.blockBytes;
        FEN_POISON_ROOM(pool.stock.next, pool.blockBytes);
    }

    SpinLock m_lock;
    std::array<Pool, kLargestPooled / kRowAlign> m_pools{};
    // Blocks aligned as the heap aligns; they are kept for the next load.
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
};

RowPools& Pools() {
    // Never destroyed: a row may outlive every other static.
    static RowPools* const pools = new RowPools();
    return *pools;
}

static_assert(kRowAlign == alignof(std::max_align_t));

template <class T>
bool ReadCell(const NrTableData::Row& row, int dataIdx, T& infoData) {
    if (row.GetColumn(dataIdx, &infoData)) {
        return true;
    }
    fen::Log::Error("Error, SetRowDataToInfoData(), row.GetColumn Fail. dataIdx : " +
                    NrTableData::CutForLog(row.ToString()));
    return false;
}

// Calls `handle(piece)` for each piece of `text` cut at `separator`.
template <class Handle>
void ForEachPiece(std::string_view text, char separator, Handle&& handle) {
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == separator) {
            handle(text.substr(start, at - start));
            start = at + 1;
        }
    }
    handle(text.substr(start));
}

// How many pieces ForEachPiece gives, as room to make for them: capped, since the lenient read skips pieces and a
// hostile cell could ask for far more than it holds.
std::size_t PieceCount(std::string_view text, char separator) {
    constexpr std::size_t kMostReserved = 256;
    return std::min(static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1, kMostReserved);
}

// The first two pieces of `text` cut at `separator`; false when it holds no separator.
bool FirstTwoPieces(std::string_view text, char separator, std::string_view* first, std::string_view* second) {
    std::size_t at = 0;
    while (at < text.size() && text[at] != separator) {
        ++at;
    }
    if (at == text.size()) {
        return false;
    }
    *first = text.substr(0, at);
    std::size_t next = at + 1;
    while (next < text.size() && text[next] != separator) {
        ++next;
    }
    *second = text.substr(at + 1, next - at - 1);
    return true;
}

// The cell's text through the string read (into `copy`), so failures log exactly as SetRowDataToInfoData's.
[[gnu::noinline]] std::string_view CellTextRead(const NrTableData::Row& row, int dataIdx, std::string& copy) {
    std::string_view text;
    if (row.GetColumnView(dataIdx, &text) && !NrTableData::Holds(text, '{')) {
        return text;
    }
    NrTableData::SetRowDataToInfoData(row, dataIdx, copy);
    return copy;
}

std::string Quoted(std::string_view text) {
    return "\"" + NrTableData::CutForLog(text) + "\"";
}

// The refusal of a buff part ("id" or "value") that is not a number; apart, so the reads stay small.
[[noreturn, gnu::noinline]] void ThrowBuffPart(const char* part, std::string_view text, int dataIdx) {
    throw TableLoadError("column " + std::to_string(dataIdx) + ": buff " + part + " " + Quoted(text) +
                         " is not a number");
}

[[gnu::always_inline]] inline std::int32_t ParseId(std::string_view text, int dataIdx) {
    std::int32_t id = 0;
    if (!DataFile::ParseShortInteger(text, &id) && !DataFile::ParseInteger(text, &id)) {
        ThrowBuffPart("id", text, dataIdx);
    }
    return id;
}

[[gnu::always_inline]] inline float ParseValue(std::string_view text, int dataIdx) {
    float value = 0.0f;
    if (!DataFile::ParseShortReal(text, &value) && !DataFile::ParseReal(text, &value)) {
        ThrowBuffPart("value", text, dataIdx);
    }
    return value;
}

// The usual buff cell, pairs of plain numbers "id|value" joined by "&", read in one pass into `buffs` (a repeated id
// keeps its first value): false for anything else, and with `once` for an id twice, which the piece by piece read
// then decides.
bool ReadPlainBuffs(std::string_view text, bool once, BuffDic& buffs) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (true) {
        std::uint32_t id = 0;
        unsigned digits = 0;
        for (unsigned digit = 0;
             at < end && (digit = static_cast<unsigned>(static_cast<unsigned char>(*at)) - '0') <= 9; ++at) {
            if (++digits > static_cast<unsigned>(std::numeric_limits<std::int32_t>::digits10)) {
                return false;
            }
            id = id * 10 + digit;
        }
        if (digits == 0 || at == end || *at != '|') {
            return false;
        }
        const char* const valueStart = ++at;
        while (at < end && *at != '&' && *at != '|') {
            ++at;
        }
        float value = 0.0f;
        if ((at < end && *at == '|') ||
            !DataFile::ParseShortReal(std::string_view(valueStart, static_cast<std::size_t>(at - valueStart)),
                                      &value)) {
            return false;
        }
        if (!buffs.TryAdd(static_cast<std::int32_t>(id), value) && once) {
            return false;
        }
        if (at == end) {
            return true;
        }
        ++at;  // the "&" before the next pair
    }
}

}  // namespace

void NrTableData::SetData(const Row&, int) {}

std::string NrTableData::CutForLog(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;  // never split a UTF-8 sequence
    }
    return std::string(text.substr(0, cut)) + "... [" + std::to_string(text.size() - cut) + " bytes cut]";
}

void* NrTableData::NewRow(std::size_t size) {
    if (size > kLargestPooled) {
        return ::operator new(size);
    }
    RunRoom& room = t_runRoom;
    if (room.size == size) {
        RowPools::Stock stock{static_cast<RowPools::FreeRow*>(room.freed), room.next, room.left};
        if (!RowPools::HoldsRow(stock, size)) {
            stock = Pools().Lend(size);
        }
        void* const row = RowPools::Carve(stock, size);
        room.freed = stock.freed;
        room.next = stock.next;
        room.left = stock.left;
        return row;
    }
    return Pools().Take(size);
}

NrTableData::RowRun::RowRun(std::size_t size)
    : m_previousSize(t_runRoom.size),
      m_previousFreed(t_runRoom.freed),
      m_previousNext(t_runRoom.next),
      m_previousLeft(t_runRoom.left) {
    t_runRoom = RunRoom{size <= kLargestPooled ? size : 0, nullptr, nullptr, 0};
}

NrTableData::RowRun::~RowRun() {
    if (t_runRoom.size != 0) {
        Pools().TakeBack(t_runRoom.size, RowPools::Stock{static_cast<RowPools::FreeRow*>(t_runRoom.freed),
                                                         t_runRoom.next, t_runRoom.left});
    }
    t_runRoom = RunRoom{m_previousSize, m_previousFreed, m_previousNext, m_previousLeft};
}

void NrTableData::operator delete(void* row, std::size_t size) noexcept {
    if (row == nullptr) {
        return;
    }
    if (size > kLargestPooled) {
        ::operator delete(row);
    } else {
        Pools().Give(row, size);
    }
}

bool NrTableData::ReadCellFully(const Row& row, int dataIdx, std::int32_t& infoData) {
    return ReadCell(row, dataIdx, infoData);
}
bool NrTableData::ReadCellFully(const Row& row, int dataIdx, std::int64_t& infoData) {
    return ReadCell(row, dataIdx, infoData);
}
bool NrTableData::ReadCellFully(const Row& row, int dataIdx, std::string& infoData) {
    return ReadCell(row, dataIdx, infoData);
}
bool NrTableData::SetRowDataToInfoData(const Row& row, int dataIdx, bool& infoData) {
    return ReadCell(row, dataIdx, infoData);
}
bool NrTableData::ReadCellFully(const Row& row, int dataIdx, float& infoData) {
    return ReadCell(row, dataIdx, infoData);
}

std::string_view NrTableData::CellText(const Row& row, int dataIdx, std::string& copy) {
    std::string_view text;
    if (row.PlainColumnView(dataIdx, &text) && !NrTableData::Holds(text, '{')) {
        return text;
    }
    return CellTextRead(row, dataIdx, copy);
}

void NrTableData::ThrowNotMember(std::string_view text, int dataIdx, std::string_view enumName) {
    throw TableLoadError("column " + std::to_string(dataIdx) + ": \"" + CutForLog(text) + "\" is not a member of " +
                         std::string(enumName));
}

BuffDic NrTableData::ReadBuffListLenient(const Row& row, int dataIdx) {
    std::string copy;
    return BuffListLenientFromCell(CellText(row, dataIdx, copy), dataIdx);
}

BuffDic NrTableData::BuffListLenientFromCell(std::string_view cell, int dataIdx) {
    while (!cell.empty() && cell.front() == '"') {
        cell.remove_prefix(1);
    }
    while (!cell.empty() && cell.back() == '"') {
        cell.remove_suffix(1);
    }
    BuffDic buffs;
    if (cell.empty() || ReadPlainBuffs(cell, false, buffs)) {
        return buffs;
    }
    buffs = BuffDic();
    buffs.Reserve(PieceCount(cell, '&'));
    ForEachPiece(cell, '&', [&](std::string_view piece) {
        std::string_view idText;
        std::string_view valueText;
        if (!FirstTwoPieces(piece, '|', &idText, &valueText)) {
            return;
        }
        const std::int32_t id = ParseId(idText, dataIdx);
        const float value = ParseValue(valueText, dataIdx);
        buffs.TryAdd(id, value);
    });
    return buffs;
}

BuffDic NrTableData::ReadBuffListStrict(const Row& row, int dataIdx) {
    std::string copy;
    return BuffListStrictFromCell(CellText(row, dataIdx, copy), dataIdx);
}

BuffDic NrTableData::BuffListStrictFromCell(std::string_view text, int dataIdx) {
    BuffDic buffs;
    if (ReadPlainBuffs(text, true, buffs)) {
        return buffs;
    }
    buffs = BuffDic();
    buffs.Reserve(PieceCount(text, '&'));
    ForEachPiece(text, '&', [&](std::string_view piece) {
        std::string_view idText;
        std::string_view valueText;
        if (!FirstTwoPieces(piece, '|', &idText, &valueText)) {
            throw TableLoadError("column " + std::to_string(dataIdx) + ": buff pair " + Quoted(piece) +
                                 " needs an id and a value joined by |");
        }
        const std::int32_t id = ParseId(idText, dataIdx);
        const float value = ParseValue(valueText, dataIdx);
        if (!buffs.TryAdd(id, value)) {
            throw TableLoadError("column " + std::to_string(dataIdx) + ": buff id " + std::to_string(id) +
                                 " appears twice");
        }
    });
    return buffs;
}

namespace {

[[noreturn, gnu::noinline]] void ThrowBadListItem(int dataIdx, std::string_view piece, std::string_view text) {
    throw TableLoadError("column " + std::to_string(dataIdx) + ": list item " + Quoted(piece) + " in " + Quoted(text) +
                         " is not a number");
}

}  // namespace

NrTableData::IntList NrTableData::ReadIntList(const Row& row, int dataIdx) {
    std::string copy;
    return IntListFromCell(CellText(row, dataIdx, copy), dataIdx);
}

namespace {

// The usual list cell, plain digits joined by bars, read in one pass: false for anything else (a sign, a space, an
// empty piece, more digits than a piece's read takes), which the piece by piece read then decides.
bool ReadPlainIntList(std::string_view text, NrTableData::IntList& values) {
    std::uint32_t value = 0;
    unsigned digits = 0;
    for (const char c : text) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
        if (digit <= 9) {
            if (++digits > static_cast<unsigned>(std::numeric_limits<std::int32_t>::digits10)) {
                return false;
            }
            value = value * 10 + digit;
            continue;
        }
        if (c != '|' || digits == 0) {
            return false;
        }
        values.push_back(static_cast<std::int32_t>(value));
        value = 0;
        digits = 0;
    }
    if (digits == 0) {
        return false;
    }
    values.push_back(static_cast<std::int32_t>(value));
    return true;
}

}  // namespace

NrTableData::IntList NrTableData::IntListFromCell(std::string_view text, int dataIdx) {
    IntList values;
    if (ReadPlainIntList(text, values)) {
        return values;
    }
    values.clear();
    std::size_t start = 0;
    for (std::size_t at = 0;; ++at) {
        if (at < text.size() && text[at] != '|') {
            continue;
        }
        const std::string_view piece = text.substr(start, at - start);
        std::int32_t value = 0;
        if (!DataFile::ParseShortInteger(piece, &value) && !DataFile::ParseInteger(piece, &value)) {
            ThrowBadListItem(dataIdx, piece, text);
        }
        values.push_back(value);
        if (at == text.size()) {
            return values;
        }
        start = at + 1;
    }
}
