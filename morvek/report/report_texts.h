#pragma once
// The texts of the report's delivery that a sysop reads on standard error after a run
// (each after "morvek: "), wsprintf-style.

namespace morvek::text {

inline constexpr char kMailToUnusable[] = "[REPORT] MailTo is not an address list: no mail sent";
// %s: the value as set
inline constexpr char kMetricsFileNoPath[] =
    "[REPORT] MetricsFile=%s is not a path on this machine: no metrics file written";

}  // namespace morvek::text
