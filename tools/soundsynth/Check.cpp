/*
 * Compares the sound files on disk with the catalogue and counts each mismatch. For each entry the
 * template is checked first, then the clip is read, parsed and held to the limits of its kind.
 * Faults are collected and do not stop the run, so one pass reports on the whole catalogue.
 */
#include "Check.h"

#include <cmath>
#include <iomanip>

#include "Clips.h"
#include "Templates.h"

namespace fen::soundsynth {

namespace {

// Applied to music only; 204800 bytes exactly still passes.
constexpr std::size_t kMaxFileBytes = 200 * 1024;

// Prints and counts in one step, so the total always equals the lines logged. It counts faults,
// not clips, and one clip can add several. The log must outlive this object.
class Faults {
  public:
    explicit Faults(std::ostream& log) : m_log(log) {}
    void Add(const std::string& file, const std::string& what) {
        m_log << "FAULT " << file << ": " << what << "\n";
        ++m_count;
    }
    int Count() const { return m_count; }

  private:
    std::ostream& m_log;
    int m_count = 0;
};

void CheckTemplate(const ClipEntry& entry, const std::string& soundDir, Faults& faults) {
    const std::string name = TemplateFile(entry);
    const auto bytes = ReadFile(SoundFilePath(soundDir, name));
    if (!bytes) {
        faults.Add(name, "missing");
        return;
    }
    std::string error;
    const auto info = ParseTemplate(std::string(bytes->begin(), bytes->end()), error);
    if (!info) {
        faults.Add(name, error);
        return;
    }
    if (info->name != NodeName(entry))
        faults.Add(name, "root node is named \"" + info->name + "\"");
    if (info->clip != entry.path)
        faults.Add(name, "clip is \"" + info->clip + "\"");
    // The volume comes from parsed text, so a tiny tolerance is used in place of exact equality.
    if (std::fabs(info->volume - entry.volume) > 1e-9)
        faults.Add(name, "volume " + std::to_string(info->volume));
    if (info->loop != (entry.kind == ClipKind::Music))
        faults.Add(name, "loop flag is wrong");
}

void CheckEffect(const ClipEntry& entry, const Bytes& file, const std::string& name, Faults& faults,
                 std::ostream& log) {
    std::string error;
    const auto info = ParseWav(file, error);
    if (!info) {
        faults.Add(name, error);
        return;
    }
    // ParseWav has already refused a rate of zero or less, so the division is defined. 22050
    // frames at 44100 are 0.50 s.
    const double seconds = static_cast<double>(info->frames) / info->rate;
    log << std::left << std::setw(44) << name << std::right << std::fixed << std::setprecision(2) << std::setw(7)
        << seconds << " s\n";
    if (info->channels != 1)
        faults.Add(name, "not mono");
    if (info->frames == 0)
        faults.Add(name, "no samples");
    if (seconds < 0.1 || seconds > 2.0)
        faults.Add(name, "length " + std::to_string(seconds) + " s");
    // EncodeWav clamps to 32767, so a peak that high means a sample reached full scale.
    if (info->peak >= 32767)
        faults.Add(name, "clipped");
    // Synthesises the effect again and compares whole files, so synthesis must give the same bytes
    // on each run. Changing an effect's sound means regenerating its file.
    if (RenderClip(entry).file != file)
        faults.Add(name, "differs from a fresh synthesis: regenerate the sounds");
}

void CheckMusic(const Bytes& file, const std::string& name, Faults& faults, std::ostream& log) {
    std::string error;
    const auto info = ParseOgg(file, error);
    if (!info) {
        faults.Add(name, error);
        return;
    }
    // ParseOgg does not validate the rate, so zero is handled here. It gives 0 s, which also fails
    // the length test. 960000 samples at 48000 are exactly 20 s and pass.
    const double seconds = info->rate > 0 ? static_cast<double>(info->lastGranule) / info->rate : 0.0;
    log << std::left << std::setw(44) << name << std::right << std::fixed << std::setprecision(2) << std::setw(7)
        << seconds << " s\n";
    if (info->channels < 1 || info->rate <= 0)
        faults.Add(name, "bad identification header");
    if (info->lastGranule <= 0)
        faults.Add(name, "no samples");
    if (seconds < 20.0)
        faults.Add(name, "loop shorter than 20 s");
    if (file.size() > kMaxFileBytes)
        faults.Add(name, "larger than 200 KB");
}

}  // namespace

int CheckSounds(const std::string& soundDir, std::ostream& log) {
    Faults faults(log);
    for (const ClipEntry& entry : AllClips()) {
        // Runs before the clip is read, so a missing clip does not hide template faults.
        CheckTemplate(entry, soundDir, faults);
        const std::string name = ClipFile(entry);
        const auto file = ReadFile(SoundFilePath(soundDir, name));
        if (!file) {
            faults.Add(name, "missing");
            continue;
        }
        if (entry.kind == ClipKind::Effect) {
            CheckEffect(entry, *file, name, faults, log);
        } else {
            CheckMusic(*file, name, faults, log);
        }
    }
    log << (faults.Count() == 0 ? "all sounds present and valid\n" : "sound check failed\n");
    return faults.Count();
}

}  // namespace fen::soundsynth
