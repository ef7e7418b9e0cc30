#pragma once
// The message texts of both readers' exceptions, and the errors the library raises of its own.

#include <stdexcept>
#include <string>
#include <string_view>

namespace DataFile {

// "NoKeyDataException: FileName : {0}, SectionName : {1}, KeyName : {2}"; an empty file name shows as
// "[DownloadString]".
std::string NoKeyDataMessage(std::string_view fileName, std::string_view sectionName, std::string_view keyName);
// "NoSectionException: FileName : {0}, SectionName : {1}".
std::string NoSectionMessage(std::string_view fileName, std::string_view sectionName);
// "ParseFailedException: NDataStr({0}) to {1}." with {1} the unsigned 32-bit type's name.
std::string ParseFailedMessage(std::string_view text);

// Raised by operations the library declares and never implements.
class NotImplementedError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

}  // namespace DataFile
