#pragma once
// The one error type of the SQLite layer: the SQLite result code and its message.

#include <stdexcept>
#include <string>

namespace fen {

class SqliteError : public std::runtime_error {
  public:
    // `message` is SQLite's own text for the failure (what() returns it unchanged).
    SqliteError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}

    // The extended SQLite result code (SQLITE_CONSTRAINT_PRIMARYKEY, SQLITE_IOERR, ...).
    int Code() const { return m_code; }

  private:
    int m_code;
};

}  // namespace fen
