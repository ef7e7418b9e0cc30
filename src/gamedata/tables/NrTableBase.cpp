/*
 * Gives table loaders their shared behaviour: path building, row and reader entry points, and
 * staging. Both ReadFrom forms count the read, unless staging, and pass on to a virtual parse that
 * a loader overrides; the base versions only warn or return false. BeginStaging and EndStaging
 * bracket a parse whose manager is held in the loader until it is handed back.
 */
#include "gamedata/tables/NrTableBase.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "datafile/ts/TsDataSection.h"
#include "gamedata/tables/TableReads.h"
#include "platform/core/Log.h"

namespace TableReads {
namespace {

// A plain tally that orders no other memory, so relaxed access is enough.
std::atomic<std::uint64_t> g_reads{0};

}  // namespace

std::uint64_t Count() {
    return g_reads.load(std::memory_order_relaxed);
}

void Note() {
    g_reads.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace TableReads

// The path is built from the member, since the parameter has already been moved from;
// m_strTableName must stay declared before m_strFilePath.
NrTableBase::NrTableBase(std::string strFileName)
    : m_strTableName(std::move(strFileName)), m_strFilePath(MakeFilePath(m_strTableName)) {}

bool NrTableBase::ReadFrom(const Row& tsRow) {
    if (!m_staging) {
        TableReads::Note();
    }
    ParseRowData(tsRow);
    return true;
}

bool NrTableBase::ReadFrom(TsLibs::TsDataReader& dr) {
    if (!m_staging) {
        TableReads::Note();
    }
    return ParseDataFromNDT(dr);
}

void NrTableBase::Finish() {}

void NrTableBase::BeginStaging(Defines defines) {
    m_staging = true;
    m_defines = defines;
    m_made = MadeManager();
    m_filled = nullptr;
}

NrTableBase::MadeManager NrTableBase::EndStaging() {
    m_staging = false;
    m_defines = Defines();
    // The manager leaves with the return value, so the raw pointer to it must not stay behind.
    m_filled = nullptr;
    return std::exchange(m_made, MadeManager());
}

bool NrTableBase::ParseDataFromNDT(TsLibs::TsDataReader&) {
    return false;
}

void NrTableBase::ParseRowData(const Row&) {
    fen::Log::Warning("Must ParseRowData");
}

std::string NrTableBase::ResourcePath() const {
    const std::size_t dot = m_strFilePath.rfind('.');
    const std::size_t slash = m_strFilePath.rfind('/');
    // A dot before the last slash belongs to a folder name, not to an extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return m_strFilePath;
    }
    return m_strFilePath.substr(0, dot);
}

// "Dir/Table_Text.bytes" is cut to "Table_Text" and gives "gamedata/table_text.txt"; a name
// without an extension keeps its folder.
std::string NrTableBase::MakeFilePath(const std::string& strFileName) {
    std::string name = strFileName;
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasExtension) {
        const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        name = name.substr(start, dot - start);
    }
    std::string path = "GameData/" + name + ".txt";
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return path;
}

int NrTableBase::LineOf(TsLibs::TsDataReader& dr) {
    return dr.CurrentSection().CurrentRowIndex() + 1;
}

void NrTableBase::RejectKeyless(TsLibs::TsDataReader& dr) const {
    fen::Log::Error("ERROR, " + m_strTableName +
                    ", key cell unreadable, row skipped. Line : " + std::to_string(LineOf(dr)));
}
