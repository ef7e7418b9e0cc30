#pragma once
// Rows by key, walked in first-insertion (file) order, found by hash. Nothing is ever removed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

template <class K, class V>
class KeyedRows {
  public:
    // Adds the value under a new key; false (and nothing changes) when the key is present.
    bool TryAdd(const K& key, V value) {
        bool added = false;
        Slot(key, &added, [&value] { return std::move(value); });
        return added;
    }
    // The value of the key, added as V{} when the key is new.
    V& FindOrAdd(const K& key) {
        bool added = false;
        return Slot(key, &added, [] { return V{}; });
    }
    // The value of the key, or null.
    V* Find(const K& key) {
        const std::size_t index = IndexOf(key);
        return index == kNone ? nullptr : &m_entries[index].second;
    }
    const V* Find(const K& key) const {
        const std::size_t index = IndexOf(key);
        return index == kNone ? nullptr : &m_entries[index].second;
    }
    bool Contains(const K& key) const { return IndexOf(key) != kNone; }
    // Room for `count` entries in all, so adding up to that many grows nothing.
    void Reserve(std::size_t count) {
        m_entries.reserve(count);
        std::size_t slots = m_slots.empty() ? 16 : m_slots.size();
        while ((count + 1) * 2 > slots) {
            slots *= 2;
        }
        if (slots != m_slots.size()) {
            Rehash(slots);
        }
    }
    std::size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }

    // (key, value) pairs in insertion order.
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

  private:
    static constexpr std::size_t kNone = ~std::size_t{0};
    static constexpr std::size_t kFirstEntries = 8;

    // An open-addressed index into the entries (entry + 1, 0 for a free slot), at most half full: one allocation
    // for the whole table instead of a node per row.
    std::size_t SlotOf(const K& key) const {
        // The standard hash of an integer is the integer itself; spread it over the slots.
        return static_cast<std::size_t>((static_cast<std::uint64_t>(std::hash<K>{}(key)) * 0x9E3779B97F4A7C15ULL) >>
                                        32) &
               (m_slots.size() - 1);
    }
    std::size_t IndexOf(const K& key) const {
        if (m_slots.empty()) {
            return kNone;
        }
        for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & (m_slots.size() - 1)) {
            const std::size_t held = m_slots[slot];
            if (held == 0) {
                return kNone;
            }
            if (m_entries[held - 1].first == key) {
                return held - 1;
            }
        }
    }
    void Place(std::size_t index) {
        std::size_t slot = SlotOf(m_entries[index].first);
        while (m_slots[slot] != 0) {
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        m_slots[slot] = static_cast<std::uint32_t>(index + 1);
    }
    // The value held under `key`, or `make()` added under it (`*added` true) when the key is new: one walk of the
    // slots either way, and no value made for a key already there.
    template <class Make>
    V& Slot(const K& key, bool* added, Make&& make) {
        if ((m_entries.size() + 1) * 2 > m_slots.size()) {
            Grow();
        }
        std::size_t slot = SlotOf(key);
        for (;; slot = (slot + 1) & (m_slots.size() - 1)) {
            const std::size_t held = m_slots[slot];
            if (held == 0) {
                break;
            }
            if (m_entries[held - 1].first == key) {
                return m_entries[held - 1].second;
            }
        }
        m_entries.emplace_back(key, make());
        m_slots[slot] = static_cast<std::uint32_t>(m_entries.size());
        *added = true;
        return m_entries.back().second;
    }
    void Grow() {
        if (m_slots.empty() && m_entries.capacity() < kFirstEntries) {
            // Most keyed lists of a table (a hero's levels, a king buff's) hold a handful: room for them at once
            // instead of growing one by one.
            m_entries.reserve(kFirstEntries);
        }
        Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
    }
    void Rehash(std::size_t slots) {
        m_slots.assign(slots, 0);
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            Place(i);
        }
    }

    std::vector<std::pair<K, V>> m_entries;
    // Entry numbers fit in 32 bits: half the room to clear and walk of a full-width index.
    std::vector<std::uint32_t> m_slots;
};

// Rows owned by the manager, by key.
template <class K, class Row>
class KeyedRowStore : public KeyedRows<K, std::unique_ptr<Row>> {
  public:
    // The row of the key, or null.
    const Row* FindRow(const K& key) const {
        const auto* row = this->Find(key);
        return row == nullptr ? nullptr : row->get();
    }
    // Adds the row under a new key; a key already present keeps its row, and `duplicateLog` followed by the key
    // is logged as an error.
    void AddFirst(const K& key, std::unique_ptr<Row> row, std::string_view duplicateLog) {
        if (!this->TryAdd(key, std::move(row))) {
            fen::Log::Error(std::string(duplicateLog) + std::to_string(key));
        }
    }
};
