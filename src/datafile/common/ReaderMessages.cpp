/*
 * Builds the exception texts as new strings, so a message keeps none of the caller's views. Both
 * lookup messages pass the file name through one helper, while the parse message names neither
 * file nor section.
 */
#include "datafile/common/ReaderMessages.h"

#include <cstdint>

#include "datafile/common/CellValue.h"

namespace DataFile {
namespace {

std::string Shown(std::string_view fileName) {
    return fileName.empty() ? "[DownloadString]" : std::string(fileName);
}

}  // namespace

std::string NoKeyDataMessage(std::string_view fileName, std::string_view sectionName, std::string_view keyName) {
    // An empty section or key name stays blank here; just the file name has a substitute.
    return "NoKeyDataException: FileName : " + Shown(fileName) + ", SectionName : " + std::string(sectionName) +
           ", KeyName : " + std::string(keyName);
}

std::string NoSectionMessage(std::string_view fileName, std::string_view sectionName) {
    return "NoSectionException: FileName : " + Shown(fileName) + ", SectionName : " + std::string(sectionName);
}

std::string ParseFailedMessage(std::string_view text) {
    return "ParseFailedException: NDataStr(" + std::string(text) + ") to " +
           std::string(CellTypeName<std::uint32_t>()) + ".";
}

}  // namespace DataFile
