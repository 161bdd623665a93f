#pragma once
// The events' names as the settings dialogs label their switches, and the switch key each
// belongs to: the one place the run, the preview and the report take them from.
#include <string_view>

namespace morvek::text {

inline constexpr char kTitlePurgLog[] = "Purge Quarn Log";
inline constexpr char kTitlePurgRMail[] = "Purge Read Mail";
inline constexpr char kTitlePurgUMail[] = "Purge Unread Mail";
inline constexpr char kTitlePurgNoCall[] = "Purge Inactive User(s)";
inline constexpr char kTitleExpMemChek[] = "Reset Expired User(s)";
inline constexpr char kTitleSilenceInfidels[] = "Remove public messages from non-callers";
inline constexpr char kTitlePurgAllMssg[] = "Perform purge on all public messages";
inline constexpr char kTitlePurgFilterMssg[] = "Perform filtered Message Purge";
inline constexpr char kTitlePurgAllFile[] = "Perform Purge on all File Libraries";
inline constexpr char kTitlePurgFilterFile[] = "Perform filtered File Purge";
inline constexpr char kTitleLoseOldFileRefs[] = "Purge Quarn references for non-existant files";
inline constexpr char kTitleRunProg[] = "Run External Program(s)";

}  // namespace morvek::text

namespace morvek {

// The name of the event whose switch is `key` ("PurgNoCall": "Purge Inactive User(s)");
// the key itself for one that is no event's.
std::string_view EventTitle(std::string_view key);

}  // namespace morvek
