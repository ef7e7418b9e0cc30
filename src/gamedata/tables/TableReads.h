#pragma once
// How many times table rows were read into the process's own managers: a value worked out from table rows is
// still current while the count is unchanged.

#include <cstdint>

namespace TableReads {

std::uint64_t Count();
// A table read, a staged table put in the process's place, or a row set.
void Note();

}  // namespace TableReads
