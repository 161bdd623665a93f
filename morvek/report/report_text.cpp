#include "morvek/report/report_text.h"

#include "platform/format.h"
#include "platform/number_text.h"

namespace morvek::report {

namespace {

using platform::Format;

std::string Count(const std::optional<int64_t>& n, const char* what) {
  return n ? Format("%lld %s", static_cast<long long>(*n), what) : std::string("- ") + what;
}

}  // namespace

std::string HumanBytes(uint64_t bytes) {
  if (bytes < 1000) return Format("%llu bytes", static_cast<unsigned long long>(bytes));
  if (bytes < 1000 * 1000) return platform::FixedPoint(bytes / 1e3, 1) + " kB";
  if (bytes < 1000ull * 1000 * 1000) return platform::FixedPoint(bytes / 1e6, 1) + " MB";
  return platform::FixedPoint(bytes / 1e9, 2) + " GB";
}

std::string HumanSeconds(double seconds) {
  if (seconds < 60) return platform::FixedPoint(seconds, 1) + " s";
  const long long s = static_cast<long long>(seconds + 0.5);
  if (s < 3600) return Format("%lld min %02lld s", s / 60, s % 60);
  return Format("%lld h %02lld min", s / 3600, s / 60 % 60);
}

std::string Subject(const RunRecord& r) {
  std::string subject = "Morvek: " + std::string(KindName(r.kind)) + " " +
                        std::string(OutcomeName(r.outcome));
  if (r.reason) subject += ": " + *r.reason;
  // A header line holds no line break.
  for (char& c : subject)
    if (c == '\r' || c == '\n') c = ' ';
  return subject;
}

std::string ReportText(const RunRecord& r) {
  std::string out;
  out += Format("Morvek %s: %s (exit status %d)\n", std::string(KindName(r.kind)).c_str(),
                std::string(OutcomeName(r.outcome)).c_str(), r.exit_status);
  out += "started " + IsoTime(r.start) + ", ended " + IsoTime(r.end) + " (" +
         HumanSeconds(r.seconds) + ")\n";
  if (r.reason) out += "why: " + *r.reason + "\n";
  if (!r.events.empty()) {
    out += "events:\n";
    for (const EventRecord& e : r.events) {
      if (e.held) {
        out += Format("  %-16s held: %s\n", e.key.c_str(), e.held->c_str());
      } else if (!e.ran) {
        out += Format("  %-16s off\n", e.key.c_str());
      } else if (e.purged) {
        out += Format("  %-16s purged %s  %s\n", e.key.c_str(), PurgedText(e).c_str(),
                      HumanSeconds(e.seconds).c_str());
      } else {
        out += Format("  %-16s      ran          %s\n", e.key.c_str(),
                      HumanSeconds(e.seconds).c_str());
      }
    }
  }
  if (r.has_backup) {
    uint64_t source = 0;
    for (const BackupFile& f : r.backup_files) source += f.source_bytes;
    out += Format("backup: %zu files, %s -> %s, %s\n", r.backup_files.size(),
                  HumanBytes(source).c_str(), HumanBytes(r.BackupQrzBytes()).c_str(),
                  HumanSeconds(r.BackupSeconds()).c_str());
    for (const BackupFile& f : r.backup_files)
      out += Format("  %-16s %12s -> %-12s %s\n", f.name.c_str(),
                    HumanBytes(f.source_bytes).c_str(), HumanBytes(f.qrz_bytes).c_str(),
                    HumanSeconds(f.seconds).c_str());
    for (const SkippedFile& s : r.skipped)
      out += "  skipped " + s.name + ": " + s.reason + "\n";
  }
  if (r.bases.users || r.bases.messages || r.bases.files)
    out += "bases: " + Count(r.bases.users, "users") + ", " +
           Count(r.bases.messages, "messages") + ", " + Count(r.bases.subjects, "subjects") +
           ", " + Count(r.bases.files, "files") + "\n";
  if (r.server_time || r.host_time) {
    out += "clocks:";
    if (r.server_time) out += Format(" server %lu (minutes)", static_cast<unsigned long>(*r.server_time));
    if (r.host_time) out += " host " + IsoTime(MomentOf(*r.host_time));
    out += "\n";
  }
  return out;
}

}  // namespace morvek::report
