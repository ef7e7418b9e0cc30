#pragma once
// A buff list cell: buff id to value, in the order of the cell (the first pair stays first).

#include <cstddef>
#include <cstdint>
#include <utility>
#include "gamedata/tables/InlineList.h"

class BuffDic {
  public:
    using Pair = std::pair<std::int32_t, float>;

    // Adds the pair unless the id is present; whether it was added.
    bool TryAdd(std::int32_t id, float value) {
        if (Contains(id)) {
            return false;
        }
        m_pairs.push_back(Pair(id, value));
        return true;
    }
    // Room for `count` pairs, so a list read from a cell takes one allocation.
    void Reserve(std::size_t count) { m_pairs.reserve(count); }
    bool Contains(std::int32_t id) const { return Find(id) != nullptr; }
    // The value of the id, or null.
    const float* Find(std::int32_t id) const {
        for (const Pair& pair : m_pairs) {
            if (pair.first == id) {
                return &pair.second;
            }
        }
        return nullptr;
    }
    int Count() const { return static_cast<int>(m_pairs.size()); }
    bool Empty() const { return m_pairs.empty(); }
    auto begin() const { return m_pairs.begin(); }
    auto end() const { return m_pairs.end(); }

    friend bool operator==(const BuffDic&, const BuffDic&) = default;

  private:
    // A cell holds one to three pairs.
    InlineList<Pair, 4> m_pairs;
};
