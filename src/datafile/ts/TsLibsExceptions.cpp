/*
 * Builds each exception's text at construction through the shared DataFile message functions, so
 * the exception keeps no reference to the reader, section or value it was raised for.
 */
#include "datafile/ts/TsLibsExceptions.h"

#include "datafile/common/ReaderMessages.h"
#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsDataSection.h"
#include "datafile/ts/TsDataStr.h"

namespace TsLibs {

NoKeyDataException::NoKeyDataException(const TsDataReader& owner, const TsDataSection& section,
                                       std::string_view keyName)
    : std::runtime_error(DataFile::NoKeyDataMessage(owner.FileName, section.SectionName(), keyName)) {}

NoSectionException::NoSectionException(const TsDataReader& owner, std::string_view sectionName)
    : std::runtime_error(DataFile::NoSectionMessage(owner.FileName, sectionName)) {}

// The number is unnamed and ignored; a value without text is reported as an empty one.
ParseFailedException::ParseFailedException(const TsDataStr& dstr, std::uint32_t)
    : std::runtime_error(DataFile::ParseFailedMessage(dstr.str.value_or(""))) {}

}  // namespace TsLibs
