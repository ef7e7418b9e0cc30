#pragma once
// Helpers for the data-file tests: readable rows, streams that fail, captured standard output.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <istream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "datafile/common/RowData.h"

namespace DataFileTest {

// "KIND:col|col" for each row.
inline std::vector<std::string> Describe(const DataFile::RowList& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        std::string text(DataFile::LineKindName(row->LineType));
        text += ":";
        for (std::size_t i = 0; i < row->values.size(); ++i) {
            text += (i == 0 ? "" : "|") + row->values[i];
        }
        out.push_back(text);
    }
    return out;
}

// A stream buffer that hands out `data` and fails with an exception once `failAt` bytes were read.
class FailingBuffer : public std::streambuf {
  public:
    FailingBuffer(std::string data, std::size_t failAt) : m_data(std::move(data)), m_failAt(failAt) {
        char* begin = m_data.data();
        setg(begin, begin, begin + std::min(m_failAt, m_data.size()));
    }

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        throw std::runtime_error("device failed");
    }

  private:
    std::string m_data;
    std::size_t m_failAt;
};

// Runs the current directory at `path` for the object's lifetime.
class ScopedCurrentDir {
  public:
    explicit ScopedCurrentDir(const std::string& path) {
        char buffer[4096];
        m_previous = ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
        EXPECT_EQ(::chdir(path.c_str()), 0);
    }
    ~ScopedCurrentDir() { (void)::chdir(m_previous.c_str()); }
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

  private:
    std::string m_previous;
};

}  // namespace DataFileTest
