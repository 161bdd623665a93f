// Event 4: inactive callers are deleted and expired memberships reset, from one scan of
// the user base.
#include <string>

#include "morvek/run/base_readers.h"
#include "morvek/run/events.h"
#include "morvek/run/run_texts.h"
#include "morvek/run/run_settings.h"

namespace morvek {

namespace {

// Whether every command for one member was answered, and accepted; whether one went out
// without an answer.
struct Answers {
  bool answered = true;
  bool accepted = true;
  bool unanswered = false;
  void Take(RunContext& run) {
    answered = answered && run.answered();
    accepted = accepted && run.accepted();
    unanswered = unanswered || run.unanswered();
  }
};

// Sends one command per flag name, with the user's id.
void SendFlags(RunContext& run, const char* command, uint32_t user_id, std::string_view list,
               Answers& answers) {
  for (const std::string& flag : SplitFlags(list)) {
    run.SendCommand(Format(command, Lu(user_id), flag.c_str()));
    answers.Take(run);
  }
}

}  // namespace

// Empty text passes, since no character fails; a sign, a space or a decimal point does not: "15"
// is accepted, "-1" and "1.5" are refused.
bool DigitsOnly(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

Flow PurgeUsers(RunContext& run, bool purge_no_call, bool check_expired) {
  run.ShowStatus(text::kStatusCollectCallers);
  IdList inactive_ids;
  IdList expired_ids;
  const ServerTimeValue now = run.server_now();
  const ServerTimeValue cutoff =
      run.DaysCutoff(AtoL(ReadValue(section::EVENTS, key::PurgAWOL)));

  BaseFile base;
  if (run.OpenBase(base, "user.qrd", text::kBoxNoUserBase)) {
    bool stopped = false;
    // No rate test on activity_count: the selection is exactly the conditions below.
    UserScan(base, [&](const UserRecord& user) {
      if (run.Gone(GoneTable::kUser, user.user_id)) {
        run.PumpMessages();
        return true;
      }
      bool member = user.expiration != kNoExpiry && user.expiration >= now;
      if (purge_no_call && user.user_id != 0 && user.activity_date_1 < cutoff &&
          user.activity_date_2 < cutoff && !member) {
        if (user.user_id != EMPTY_SLOT) inactive_ids.Add(user.user_id);
      } else if (check_expired && user.expiration < now) {
        if (user.user_id != EMPTY_SLOT) expired_ids.Add(user.user_id);
      }
      run.PumpMessages();
      stopped = inactive_ids.full() || expired_ids.full();
      return !stopped;
    });
    base.Close();
  }
  if (run.CheckHalt()) return Flow::kHalted;

  if (purge_no_call) {
    unsigned purged = 0;
    for (size_t i = 0; i < inactive_ids.count; ++i) {
      if (run.PurgeItem(Item::kUsers, text::kStatusPurgeCaller, text::kLogPurgeCaller,
                        text::kCmdDeleteUser, inactive_ids.slot[i]))
        ++purged;
      if (run.CheckLost()) return Flow::kHalted;
    }
    run.LogLine(Format(text::kLogCallersTotal, purged));
  }
  if (run.CheckHalt()) return Flow::kHalted;

  const int32_t mod_days = AtoL(ReadValue(section::EVENTS, key::ModExpDays));
  const bool add = IsYes(ReadValue(section::EVENTS, key::AddModToExp));
  const std::string set_flags = ReadValue(section::EVENTS, key::ExpMemSFlag);
  const std::string clear_flags = ReadValue(section::EVENTS, key::ExpMemCFlag);
  const std::string day_time = ReadValue(section::EVENTS, key::ExpMemTimeDay);
  const std::string day_bytes = ReadValue(section::EVENTS, key::ExpMemNuBLimit);
  const std::string file_ratio = ReadValue(section::EVENTS, key::ExpMemNuFRatio);
  const std::string byte_ratio = ReadValue(section::EVENTS, key::ExpMemNuBRatio);
  if (!run.rehearsal()) run.account().StartEvent(Event(EventId::kExpMemChek), check_expired);
  if (!check_expired) return Flow::kGoOn;

  // The limits go into the command as text: anything but digits stays out of it.
  const bool limits_sendable = DigitsOnly(day_time) && DigitsOnly(day_bytes) &&
                               DigitsOnly(file_ratio) && DigitsOnly(byte_ratio);
  if (!limits_sendable) run.Decide(text::kRuleBadLimits, text::kStatusBadLimits, text::kLogBadLimits);
  unsigned reset = 0;
  for (size_t i = 0; i < expired_ids.count; ++i) {
    const uint32_t id = expired_ids.slot[i];
    run.ShowStatus(Format(text::kStatusResetMember, Lu(id)));
    Answers answers;
    SendFlags(run, text::kCmdSetFlag, id, set_flags, answers);
    SendFlags(run, text::kCmdClearFlag, id, clear_flags, answers);
    if (limits_sendable) {
      run.SendCommand(Format(text::kCmdSetLimits, Lu(id), day_time.c_str(), day_bytes.c_str(),
                             file_ratio.c_str(), byte_ratio.c_str(), Lu(kNoExpiry)));
      answers.Take(run);
    }
    if (mod_days > 0) {
      const uint32_t shift = static_cast<uint32_t>(mod_days) * 1440u;
      run.SendCommand(
          Format(text::kCmdSetExpiration, Lu(id), Lu(add ? now + shift : now - shift)));
      answers.Take(run);
    }
    // The log and the total hold the memberships whose commands the server answered; the
    // total those whose limits were reset, not those kept back. The record holds those
    // whose every command was accepted, and those with one refused.
    if (answers.answered) run.LogVerbose(Format(text::kLogResetMember, Lu(id)));
    if (answers.unanswered) run.SayUnanswered(Item::kMemberships, text::kLogResetMember, id);
    if (limits_sendable && answers.answered) {
      ++reset;
      if (!run.rehearsal()) run.account().Count(Item::kMemberships, id, answers.accepted);
    }
    run.PumpMessages();
    if (run.CheckHalt()) return Flow::kHalted;
  }
  run.LogLine(Format(text::kLogMembersTotal, reset));
  return Flow::kGoOn;
}

}  // namespace morvek
