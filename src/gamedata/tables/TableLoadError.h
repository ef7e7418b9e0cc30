#pragma once
// The one error a table load raises: a resource that is missing, an enumeration cell that names no member, a
// malformed number in a list cell, or a repeated key of a two-level table. The line is filled in by the loader.

#include <stdexcept>
#include <string>

class TableLoadError : public std::runtime_error {
  public:
    explicit TableLoadError(const std::string& reason, int line = 0)
        : std::runtime_error(reason), m_strReason(reason), m_iLine(line) {}

    // What went wrong, without table or line.
    const std::string& Reason() const { return m_strReason; }
    // The file line (from 1) of the row that failed; 0 when no row is involved.
    int Line() const { return m_iLine; }

  private:
    std::string m_strReason;
    int m_iLine;
};
