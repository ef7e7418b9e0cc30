#pragma once
// The binder interfaces of a reader: a whole-reader binder called once after a load, and a per-row binder that the
// binding loaders call for each data row instead of storing it.

namespace DataFile {

template <class Reader>
class BasicBindee {
  public:
    virtual ~BasicBindee() = default;
    // Receives the loaded reader; the loaders that call it give its result.
    virtual bool ReadFrom(Reader& dr) = 0;
};

template <class RowT>
class BasicRowBindee {
  public:
    virtual ~BasicRowBindee() = default;
    // Receives one data row; its result is not looked at.
    virtual bool ReadFrom(const RowT& tsRow) = 0;
};

}  // namespace DataFile
