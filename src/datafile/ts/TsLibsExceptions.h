#pragma once
// The newer reader's exceptions. Only NoKeyDataException is ever raised (by the raising key lookups); unlike the
// older reader's twins they log nothing.

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace TsLibs {

class TsDataReader;
class TsDataSection;
class TsDataStr;

class NoKeyDataException : public std::runtime_error {
  public:
    // "NoKeyDataException: FileName : {0}, SectionName : {1}, KeyName : {2}"; an empty file name shows as
    // "[DownloadString]".
    NoKeyDataException(const TsDataReader& owner, const TsDataSection& section, std::string_view keyName);
};

class NoSectionException : public std::runtime_error {
  public:
    // "NoSectionException: FileName : {0}, SectionName : {1}".
    NoSectionException(const TsDataReader& owner, std::string_view sectionName);
};

class ParseFailedException : public std::runtime_error {
  public:
    // "ParseFailedException: NDataStr({0}) to {1}." with {1} the unsigned 32-bit type's name.
    ParseFailedException(const TsDataStr& dstr, std::uint32_t value);
};

}  // namespace TsLibs
