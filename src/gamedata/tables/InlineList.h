/*
 * Everything turns on one test: while m_heap is null the elements live in m_items, otherwise in
 * the heap block, and data(), capacity() and the members built on them follow it. Additions beyond
 * the capacity go through Grow, which copies the elements to a larger block, so pointers and
 * iterators taken earlier no longer hold. Clearing or shrinking only lowers m_size and keeps the
 * block.
 */
#pragma once
// A list of small plain values that keeps up to N of them inside itself and goes to the heap only beyond that. Table
// rows hold short lists of a few numbers, and a heap block for each cost more than the rest of the row's load. It
// reads, compares and converts like a std::vector of the same values.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

template <class T, std::size_t N>
class InlineList {
    // Dropping elements by lowering m_size is enough because T needs no destructor call, and N
    // above zero lets push_back grow by doubling.
    static_assert(std::is_trivially_destructible_v<T> && N > 0);

  public:
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    InlineList() = default;
    InlineList(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
    InlineList(const std::vector<T>& items) {
        assign(items.begin(), items.end());
    }  // NOLINT(google-explicit-constructor)
    InlineList(const InlineList& other) { assign(other.begin(), other.end()); }
    InlineList(InlineList&& other) noexcept { Take(other); }
    ~InlineList() = default;

    InlineList& operator=(const InlineList& other) {
        if (this != &other) {
            assign(other.begin(), other.end());
        }
        return *this;
    }
    InlineList& operator=(InlineList&& other) noexcept {
        // Taking from itself would end with m_size at zero and lose the elements.
        if (this != &other) {
            Take(other);
        }
        return *this;
    }
    InlineList& operator=(std::initializer_list<T> items) {
        assign(items.begin(), items.end());
        return *this;
    }
    InlineList& operator=(const std::vector<T>& items) {
        assign(items.begin(), items.end());
        return *this;
    }

    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }  // NOLINT(google-explicit-constructor)

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t capacity() const { return m_heap ? m_capacity : N; }
    T* data() { return m_heap ? m_heap.get() : m_items; }
    const T* data() const { return m_heap ? m_heap.get() : m_items; }
    T* begin() { return data(); }
    T* end() { return data() + m_size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_size; }
    T& operator[](std::size_t index) { return data()[index]; }
    const T& operator[](std::size_t index) const { return data()[index]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[m_size - 1]; }
    const T& back() const { return data()[m_size - 1]; }

    void reserve(std::size_t count) {
        if (count > capacity()) {
            Grow(count);
        }
    }
    void push_back(const T& value) {
        if (m_size == capacity()) {
            // With N = 4, the fifth push_back finds size and capacity both 4 and grows to 8.
            Grow(m_size * 2);
        }
        data()[m_size++] = value;
    }
    void clear() { m_size = 0; }
    void resize(std::size_t count, const T& value = T{}) {
        reserve(count);
        // Fills only the added places: from 3 to 5 elements it writes indexes 3 and 4, and when
        // shrinking the range is empty.
        std::fill(data() + std::min(count, m_size), data() + count, value);
        m_size = count;
    }
    void assign(std::size_t count, const T& value) {
        // Zeroed first so that resize fills from index 0 instead of keeping old elements.
        m_size = 0;
        resize(count, value);
    }
    // The iterator constraint keeps a call with two integers, such as assign(3, 0), on the count
    // and value overload.
    template <std::input_iterator It>
    void assign(It first, It last) {
        const auto count = static_cast<std::size_t>(std::distance(first, last));
        // Zeroed before reserve so that a Grow has no old elements to copy.
        m_size = 0;
        reserve(count);
        std::copy(first, last, data());
        m_size = count;
    }

    friend bool operator==(const InlineList& a, const InlineList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const InlineList& a, const std::vector<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    void Grow(std::size_t count) {
        auto grown = std::make_unique_for_overwrite<T[]>(count);
        std::copy(begin(), end(), grown.get());
        m_heap = std::move(grown);
        m_capacity = count;
    }
    // A heap block changes owner without copying, while inline elements have to be copied. Either
    // way `other` is left empty and usable: its m_heap is null, so it is back on its inline room.
    void Take(InlineList& other) {
        if (other.m_heap) {
            m_heap = std::move(other.m_heap);
            m_capacity = other.m_capacity;
        } else {
            m_heap.reset();
            std::copy(other.m_items, other.m_items + other.m_size, m_items);
        }
        m_size = other.m_size;
        other.m_size = 0;
    }

    std::unique_ptr<T[]> m_heap;
    std::size_t m_size = 0;
    // Meaningful only while m_heap is set; capacity() gives N otherwise.
    std::size_t m_capacity = 0;
    T m_items[N];
};
