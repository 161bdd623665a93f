/*
 * Holds a table of setting keys and their values as text, which a test writes one by one into the
 * EVENTS section before it starts a run. Switches, ages and filter lists stand side by side, since
 * an event takes its limits from keys of its own.
 */
#pragma once
// EVENTS settings that switch every event of the maintenance run on, with ages that
// purge part of a generated sample BBS.
#include <string_view>
#include <utility>

#include "morvek/settings/keys.h"

namespace run_test {

// The end-to-end test expects twelve events in the record, PurgLog first and RunProg last, and
// more than 100 messages deleted, so a switch turned off or an age raised here can fail it.
// /bin/true exits with 0, which lets the log report success.
inline constexpr std::pair<std::string_view, const char*> kEveryEventOn[] = {
    {morvek::key::PurgLog, "Yes"},         {morvek::key::PurgLogAge, "300"},
    {morvek::key::PurgRMail, "Yes"},       {morvek::key::PurgRMailAge, "60"},
    {morvek::key::PurgUMail, "Yes"},       {morvek::key::PurgUMailAge, "200"},
    {morvek::key::PurgNoCall, "Yes"},      {morvek::key::PurgAWOL, "365"},
    {morvek::key::ExpMemChek, "Yes"},      {morvek::key::ExpMemSFlag, "A"},
    {morvek::key::ExpMemCFlag, "B, C"},    {morvek::key::ModExpDays, "30"},
    {morvek::key::SilenceInfidels, "Yes"}, {morvek::key::PurgAllMssg, "Yes"},
    {morvek::key::PurgAllMssgAge, "2000"}, {morvek::key::PurgFilterMssg, "Yes"},
    {morvek::key::MssgFilterList, "1;2;3"}, {morvek::key::IncludeConfList, "Yes"},
    {morvek::key::PurgFilterMssgAge, "1000"}, {morvek::key::DontFileAround, "Yes"},
    {morvek::key::PurgAllFile, "Yes"},     {morvek::key::PurgAllFileAge, "2500"},
    {morvek::key::PurgAllFileDLs, "50"},   {morvek::key::PurgFilterFile, "Yes"},
    {morvek::key::FileFilterList, "1;2"},  {morvek::key::IncludeLibList, "No"},
    {morvek::key::PurgFilterFileAge, "1500"}, {morvek::key::PurgFilterFileDLs, "100"},
    {morvek::key::PurgFilterMoreOrLess, "More"}, {morvek::key::LoseOldFileRefs, "Yes"},
    {morvek::key::RunProg, "Yes"},         {morvek::key::RunProgName, "/bin/true"},
};

}  // namespace run_test
