#pragma once
// The older reader's exceptions: each keeps its message in a field and writes it to the log at error level as soon
// as it is made, before anyone raises or catches it.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace NLibCs {

class NDataReader;
class NDataSection;
class NDataStr;

class NoKeyDataException : public std::runtime_error {
  public:
    // "NoKeyDataException: FileName : {0}, SectionName : {1}, KeyName : {2}"; an empty file name shows as
    // "[DownloadString]".
    NoKeyDataException(const NDataReader& owner, const NDataSection& section, std::string_view keyName);
    std::string strNoSectionException;
};

class NoSectionException : public std::runtime_error {
  public:
    // "NoSectionException: FileName : {0}, SectionName : {1}".
    NoSectionException(const NDataReader& owner, std::string_view sectionName);
    std::string strNoSectionException;
};

class ParseFailedException : public std::runtime_error {
  public:
    // "ParseFailedException: NDataStr({0}) to {1}." with {1} the unsigned 32-bit type's name.
    ParseFailedException(const NDataStr& dstr, std::uint32_t value);
    std::string strParseFailedException;
};

}  // namespace NLibCs
