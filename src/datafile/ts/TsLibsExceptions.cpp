#include "datafile/ts/TsLibsExceptions.h"

#include <string>

#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsDataSection.h"
#include "datafile/ts/TsDataStr.h"

namespace TsLibs {
namespace {

std::string ShownFileName(const TsDataReader& owner) {
    return owner.FileName.empty() ? "[DownloadString]" : owner.FileName;
}

}  // namespace

NoKeyDataException::NoKeyDataException(const TsDataReader& owner, const TsDataSection& section,
                                       std::string_view keyName)
    : std::runtime_error("NoKeyDataException: FileName : " + ShownFileName(owner) +
                         ", SectionName : " + section.SectionName() + ", KeyName : " + std::string(keyName)) {}

NoSectionException::NoSectionException(const TsDataReader& owner, std::string_view sectionName)
    : std::runtime_error("NoSectionException: FileName : " + ShownFileName(owner) +
                         ", SectionName : " + std::string(sectionName)) {}

ParseFailedException::ParseFailedException(const TsDataStr& dstr, std::uint32_t)
    : std::runtime_error("ParseFailedException: NDataStr(" + dstr.str.value_or("") + ") to " +
                         std::string(DataFile::CellTypeName<std::uint32_t>()) + ".") {}

}  // namespace TsLibs
