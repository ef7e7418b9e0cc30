#pragma once
// Rows by key, walked in first-insertion (file) order, found by hash. Nothing is ever removed.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

template <class K, class V>
class KeyedRows {
  public:
    // Adds the value under a new key; false (and nothing changes) when the key is present.
    bool TryAdd(const K& key, V value) {
        if (m_index.contains(key)) {
            return false;
        }
        m_index.emplace(key, m_entries.size());
        m_entries.emplace_back(key, std::move(value));
        return true;
    }
    // The value of the key, or null.
    V* Find(const K& key) {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }
    bool Contains(const K& key) const { return m_index.contains(key); }
    std::size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }

    // (key, value) pairs in insertion order.
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

  private:
    std::vector<std::pair<K, V>> m_entries;
    std::unordered_map<K, std::size_t> m_index;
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
