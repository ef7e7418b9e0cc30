/*
 * Builds the message of each reader exception and logs it during construction. The base class is
 * initialised first, so what() already holds the text when Logged writes it out and hands back the
 * copy for the public field.
 */
#include "datafile/nlib/NLibCsExceptions.h"

#include "datafile/common/ReaderMessages.h"
#include "datafile/nlib/NDataReader.h"
#include "platform/core/Log.h"

namespace NLibCs {
namespace {

std::string Logged(std::string message) {
    fen::Log::Error(message);
    return message;
}

}  // namespace

NoKeyDataException::NoKeyDataException(const NDataReader& owner, const NDataSection& section, std::string_view keyName)
    : std::runtime_error(DataFile::NoKeyDataMessage(owner.FileName, section.SectionName(), keyName)),
      strNoSectionException(Logged(what())) {}

NoSectionException::NoSectionException(const NDataReader& owner, std::string_view sectionName)
    : std::runtime_error(DataFile::NoSectionMessage(owner.FileName, sectionName)),
      strNoSectionException(Logged(what())) {}

// The number is left unnamed because the message depends only on dstr, whose missing text shows as
// empty.
ParseFailedException::ParseFailedException(const NDataStr& dstr, std::uint32_t)
    : std::runtime_error(DataFile::ParseFailedMessage(dstr.str.value_or(""))),
      strParseFailedException(Logged(what())) {}

}  // namespace NLibCs
