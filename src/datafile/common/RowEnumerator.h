#pragma once
// The enumerator over a section's data rows. It walks its reader's own cursor: no copy, no rewind, so a second
// enumeration without a new search yields nothing. Range-for works through begin()/end().

#include <iterator>

#include "datafile/common/SectionCursor.h"
#include "platform/core/Routine.h"

namespace DataFile {

template <class RowT>
class RowEnumerator {
  public:
    explicit RowEnumerator(SectionCursor* cursor) : m_cursor(cursor) {}

    // Moves to the next data row of the section; false at its end and on every later call.
    bool MoveNext() {
        if (m_ended) {
            return false;
        }
        const RowData* row = m_cursor->EnumerateStep(!m_started);
        m_started = true;
        if (row == nullptr) {
            m_ended = true;
            m_current = nullptr;
            return false;
        }
        m_current = static_cast<const RowT*>(row);
        return true;
    }

    // The row of the last successful step; the shared empty row otherwise.
    const RowT& Current() const { return m_current != nullptr ? *m_current : RowT::EMPTY(); }

    // An enumeration cannot start over.
    [[noreturn]] void Reset() { throw fen::NotSupportedError("Specified method is not supported."); }

    // Ends the enumeration; the cursor stays where it is.
    void Dispose() {
        m_ended = true;
        m_current = nullptr;
    }

    class Iterator {
      public:
        using value_type = RowT;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(RowEnumerator enumerator) : m_enumerator(enumerator) { m_more = m_enumerator.MoveNext(); }

        const RowT& operator*() const { return m_enumerator.Current(); }
        const RowT* operator->() const { return &m_enumerator.Current(); }
        Iterator& operator++() {
            m_more = m_enumerator.MoveNext();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& it, std::default_sentinel_t) { return !it.m_more; }

      private:
        RowEnumerator m_enumerator{nullptr};
        bool m_more = false;
    };

    Iterator begin() { return Iterator(*this); }
    std::default_sentinel_t end() { return {}; }

  private:
    SectionCursor* m_cursor;
    const RowT* m_current = nullptr;
    bool m_started = false;
    bool m_ended = false;
};

}  // namespace DataFile
