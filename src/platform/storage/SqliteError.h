#pragma once
// The one error type of the SQLite layer: the SQLite result code and its message, and what the failure means for
// the file in words the game acts on, so nothing above this layer reads SQLite's codes.

#include <stdexcept>
#include <string>

namespace fen {

// What a failed storage operation means for the file.
enum class StorageFault {
    Damaged,   // the file is not a sound database
    DiskFull,  // no room to write
    NoAccess,  // the file or its folder cannot be opened or written
    Busy,      // another connection holds it
    Other,     // anything else (an I/O error, a misuse, a failed constraint)
};

class SqliteError : public std::runtime_error {
  public:
    // `message` is SQLite's own text for the failure (what() returns it unchanged).
    SqliteError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    // A damage the caller found itself (a failed integrity check): it reads as SQLite's own corruption.
    static SqliteError Damaged(const std::string& message);

    // The extended SQLite result code (SQLITE_CONSTRAINT_PRIMARYKEY, SQLITE_IOERR, ...).
    int Code() const { return m_code; }
    // What the failure means for the file, by the primary result code.
    StorageFault Fault() const;

  private:
    int m_code;
};

}  // namespace fen
