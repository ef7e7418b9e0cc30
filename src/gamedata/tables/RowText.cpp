#include "gamedata/tables/RowText.h"

#include <algorithm>
#include <cstring>

namespace {

thread_local RowTextArena* t_current = nullptr;

// A table's texts fit a few blocks; a longer text gets a block of its own size.
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = 64 * 1024;

}  // namespace

std::string_view RowTextArena::Keep(std::string_view text) {
    const std::size_t need = text.size() + 1;
    if (m_left < need) {
        const std::size_t grown = m_lastBlock == 0 ? kFirstBlock : std::min(m_lastBlock * 2, kLargestBlock);
        const std::size_t size = std::max(grown, need);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_next = m_blocks.back().get();
        m_left = size;
        m_lastBlock = size;
    }
    char* at = m_next;
    if (!text.empty()) {
        std::memcpy(at, text.data(), text.size());
    }
    at[text.size()] = '\0';
    m_next += need;
    m_left -= need;
    return std::string_view(at, text.size());
}

RowTextArena* RowTextArena::Current() {
    return t_current;
}

RowTextArena::Scope::Scope(RowTextArena* arena) : m_previous(t_current) {
    t_current = arena;
}

RowTextArena::Scope::~Scope() {
    t_current = m_previous;
}

RowText::RowText(RowText&& other) noexcept {
    // A kept text is copied: the new place may not hold the store the old one points into.
    *this = std::move(other);
}

RowText& RowText::operator=(const RowText& other) {
    if (this != &other) {
        const std::string_view text = other.View();
        m_owned.assign(text.data(), text.size());
        m_kept = nullptr;
        m_keptSize = 0;
    }
    return *this;
}

RowText& RowText::operator=(RowText&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    if (other.m_kept != nullptr) {
        m_owned.assign(other.m_kept, other.m_keptSize);
    } else {
        m_owned = std::move(other.m_owned);
    }
    m_kept = nullptr;
    m_keptSize = 0;
    return *this;
}

RowText& RowText::operator=(std::string_view text) {
    // `text` may lie inside this field's own string.
    std::string copy(text);
    m_owned = std::move(copy);
    m_kept = nullptr;
    m_keptSize = 0;
    return *this;
}

RowText& RowText::operator=(std::string text) {
    m_owned = std::move(text);
    m_kept = nullptr;
    m_keptSize = 0;
    return *this;
}

void RowText::Set(std::string_view text) {
    RowTextArena* arena = RowTextArena::Current();
    if (arena == nullptr || text.size() > UINT32_MAX) {
        *this = text;
        return;
    }
    const std::string_view kept = arena->Keep(text);
    m_owned.clear();
    m_kept = kept.data();
    m_keptSize = static_cast<std::uint32_t>(kept.size());
}
