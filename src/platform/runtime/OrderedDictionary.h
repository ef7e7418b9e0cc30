#pragma once
// A hash map whose enumeration order is the one the game's registries, rosters and tie-breaks were written
// against: entries are kept in a slot array in insertion order, a removed slot joins a last-in first-out free
// list, and the next new entry takes the most recently freed slot. Clear empties everything (order starts
// afresh). Enumeration walks the slots in order, skipping free ones.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace fen {

template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class OrderedDictionary {
  public:
    using Entry = std::pair<const Key, Value>;

    template <bool Const>
    class Iterator {
      public:
        using Owner = std::conditional_t<Const, const OrderedDictionary, OrderedDictionary>;
        using Reference = std::conditional_t<Const, const Entry&, Entry&>;

        Iterator(Owner* owner, std::size_t slot) : m_owner(owner), m_slot(slot) { SkipFree(); }
        Reference operator*() const { return *m_owner->m_slots[m_slot].entry; }
        auto* operator->() const { return &*m_owner->m_slots[m_slot].entry; }
        Iterator& operator++() {
            ++m_slot;
            SkipFree();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_slot == other.m_slot; }

      private:
        void SkipFree() {
            while (m_slot < m_owner->m_slots.size() && !m_owner->m_slots[m_slot].entry) {
                ++m_slot;
            }
        }
        Owner* m_owner;
        std::size_t m_slot;
    };

    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    // Number of entries.
    std::size_t Count() const { return m_count; }
    bool Empty() const { return m_count == 0; }

    // Adds the entry when the key is absent; returns false and changes nothing when it is present.
    bool Add(const Key& key, Value value) {
        if (FindSlot(key) >= 0) {
            return false;
        }
        Insert(key, std::move(value));
        return true;
    }

    // Sets the value of the key: in place when present (order unchanged), otherwise as Add.
    Value& Set(const Key& key, Value value) {
        const std::int32_t slot = FindSlot(key);
        if (slot >= 0) {
            Value& stored = m_slots[static_cast<std::size_t>(slot)].entry->second;
            stored = std::move(value);
            return stored;
        }
        return m_slots[static_cast<std::size_t>(Insert(key, std::move(value)))].entry->second;
    }

    // The value of the key, or null.
    Value* Find(const Key& key) {
        const std::int32_t slot = FindSlot(key);
        return slot < 0 ? nullptr : &m_slots[static_cast<std::size_t>(slot)].entry->second;
    }
    const Value* Find(const Key& key) const { return const_cast<OrderedDictionary*>(this)->Find(key); }

    bool ContainsKey(const Key& key) const { return FindSlot(key) >= 0; }

    // Removes the key's entry; false when there was none. Its slot is the next one reused.
    bool Remove(const Key& key) {
        if (m_buckets.empty()) {
            return false;
        }
        const std::size_t hash = m_hash(key);
        std::int32_t* link = &m_buckets[hash & (m_buckets.size() - 1)];
        while (*link >= 0) {
            Slot& slot = m_slots[static_cast<std::size_t>(*link)];
            if (slot.hash == hash && m_equal(slot.entry->first, key)) {
                const std::int32_t freed = *link;
                *link = slot.next;
                slot.entry.reset();
                slot.next = m_freeList;
                m_freeList = freed;
                --m_count;
                return true;
            }
            link = &slot.next;
        }
        return false;
    }

    // Removes every entry; the next entry goes into the first slot.
    void Clear() {
        m_slots.clear();
        m_buckets.clear();
        m_freeList = -1;
        m_count = 0;
    }

    // The keys or values in enumeration order.
    std::vector<Key> Keys() const {
        std::vector<Key> keys;
        keys.reserve(m_count);
        for (const auto& entry : *this) {
            keys.push_back(entry.first);
        }
        return keys;
    }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_slots.size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_slots.size()); }

  private:
    struct Slot {
        std::optional<Entry> entry;
        std::size_t hash = 0;
        std::int32_t next = -1;  // next slot in the bucket chain, or in the free list when free
    };

    std::int32_t FindSlot(const Key& key) const {
        if (m_buckets.empty()) {
            return -1;
        }
        const std::size_t hash = m_hash(key);
        for (std::int32_t i = m_buckets[hash & (m_buckets.size() - 1)]; i >= 0;) {
            const Slot& slot = m_slots[static_cast<std::size_t>(i)];
            if (slot.hash == hash && m_equal(slot.entry->first, key)) {
                return i;
            }
            i = slot.next;
        }
        return -1;
    }

    std::int32_t Insert(const Key& key, Value value) {
        std::int32_t index;
        if (m_freeList >= 0) {
            index = m_freeList;
            m_freeList = m_slots[static_cast<std::size_t>(index)].next;
        } else {
            index = static_cast<std::int32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& slot = m_slots[static_cast<std::size_t>(index)];
        slot.entry.emplace(key, std::move(value));
        slot.hash = m_hash(key);
        ++m_count;
        if (m_count * 4 > m_buckets.size() * 3) {
            Rehash(m_buckets.empty() ? 8 : m_buckets.size() * 2);
        } else {
            Link(index);
        }
        return index;
    }

    void Link(std::int32_t index) {
        Slot& slot = m_slots[static_cast<std::size_t>(index)];
        std::int32_t& head = m_buckets[slot.hash & (m_buckets.size() - 1)];
        slot.next = head;
        head = index;
    }

    void Rehash(std::size_t bucketCount) {
        m_buckets.assign(bucketCount, -1);
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i].entry) {
                Link(static_cast<std::int32_t>(i));
            }
        }
    }

    std::vector<Slot> m_slots;
    std::vector<std::int32_t> m_buckets;  // power-of-two count of chain heads
    std::int32_t m_freeList = -1;
    std::size_t m_count = 0;
    [[no_unique_address]] Hash m_hash;
    [[no_unique_address]] Equal m_equal;
};

}  // namespace fen
