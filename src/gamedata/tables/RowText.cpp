#include "gamedata/tables/RowText.h"

#include <algorithm>
#include <cstring>

namespace {

// A table's texts fit a few blocks; a longer text gets a block of its own size.
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = 64 * 1024;

}  // namespace

void RowTextArena::AddBlock(std::size_t need) {
    const std::size_t grown = m_lastBlock == 0 ? kFirstBlock : std::min(m_lastBlock * 2, kLargestBlock);
    const std::size_t size = std::max(grown, need);
    m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
    m_next = m_blocks.back().get();
    m_left = size;
    m_lastBlock = size;
}

std::string_view RowTextArena::KeepWithBreaks(std::string_view text, std::size_t first) {
    // The text only gets shorter, so its own size is room enough.
    const std::size_t need = text.size() + 1;
    if (m_left < need) {
        AddBlock(need);
    }
    char* const at = m_next;
    std::memcpy(at, text.data(), first);
    std::size_t out = first;
    std::size_t in = first;
    while (in < text.size()) {
        if (text[in] == '\\' && in + 1 < text.size() && text[in + 1] == 'n') {
            at[out++] = '\n';
            in += 2;
            continue;
        }
        // On to the next backslash, a run at a time.
        std::size_t next = text.find('\\', in + 1);
        if (next == std::string_view::npos) {
            next = text.size();
        }
        std::memcpy(at + out, text.data() + in, next - in);
        out += next - in;
        in = next;
    }
    at[out] = '\0';
    m_next += out + 1;
    m_left -= out + 1;
    return std::string_view(at, out);
}

RowTextArena::Scope::Scope(RowTextArena* arena) : m_previous(s_current) {
    s_current = arena;
}

RowTextArena::Scope::~Scope() {
    s_current = m_previous;
}

void RowText::SetWithBreaks(std::string_view text, std::size_t first) {
    RowTextArena* arena = RowTextArena::Current();
    if (arena == nullptr) {
        RowTextArena own;
        Own(own.KeepWithBreaks(text, first));
        return;
    }
    const std::string_view kept = arena->KeepWithBreaks(text, first);
    Release();
    m_data = kept.data();
    m_size = kept.size();
}

RowText::RowText(RowText&& other) noexcept {
    // A kept text is copied: the new place may not hold the store the old one points into.
    *this = std::move(other);
}

void RowText::Own(std::string_view text) {
    if (text.empty()) {
        Release();
        return;
    }
    // `text` may lie inside this field's own buffer, so the old one goes only after the copy.
    auto* buffer = new char[text.size() + 1];
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    Release();
    m_data = buffer;
    m_size = text.size() | kOwnedBit;
}

RowText& RowText::operator=(const RowText& other) {
    if (this != &other) {
        Own(other.View());
    }
    return *this;
}

RowText& RowText::operator=(RowText&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    if ((other.m_size & kOwnedBit) != 0) {
        Release();
        m_data = other.m_data;
        m_size = other.m_size;
        other.m_data = "";
        other.m_size = 0;
    } else {
        Own(other.View());
    }
    return *this;
}

RowText& RowText::operator=(std::string_view text) {
    Own(text);
    return *this;
}
