// Events 5 to 7: public messages are purged in batches of 100, and with them the
// subjects that no message of the whole base keeps alive.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "morvek/run/base_readers.h"
#include "morvek/run/events.h"
#include "morvek/run/run_texts.h"
#include "morvek/run/run_settings.h"

namespace morvek {

namespace {

struct MessageEvent {
  const char* collecting_text;
  const char* subject_text;
  const char* message_status;
  const char* message_log;
  const char* subject_status;
  const char* subject_log;
  size_t field_bytes;
  // Decides whether a record is picked for deletion.
  std::function<bool(const MessageRecord&)> pick;
  // Decides whether a record keeps its subject alive.
  std::function<bool(const MessageRecord&)> keep;
  // Writes the summary of a batch.
  std::function<void(unsigned purged)> summary;
  // Forgets what was learnt from the server in the previous batch.
  std::function<void()> new_batch;
};

// The subjects of a batch still waiting for deletion, for the subject pass, which asks
// about every record of the base: a bit per low 16 bits of the id turns nearly every
// record away at once; the sorted ids decide the rest.
class WaitingSubjects {
 public:
  explicit WaitingSubjects(const IdList& group_ids) : filter_(kFilterWords, 0) {
    for (uint32_t id : group_ids.slot) {
      if (id == EMPTY_SLOT) continue;
      ids_.push_back(id);
      filter_[(id & 0xFFFF) >> 6] |= uint64_t{1} << (id & 63);
    }
    std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
  }
  bool Holds(uint32_t id) const {
    if (!((filter_[(id & 0xFFFF) >> 6] >> (id & 63)) & 1)) return false;
    return std::binary_search(ids_.begin(), ids_.end(), id);
  }
  // The subject must stay: every slot that holds it becomes free.
  void Keep(uint32_t id, IdList& group_ids) {
    ids_.erase(std::lower_bound(ids_.begin(), ids_.end(), id));
    std::replace(group_ids.slot.begin(), group_ids.slot.end(), id, EMPTY_SLOT);
  }

 private:
  static constexpr size_t kFilterWords = 65536 / 64;
  std::vector<uint64_t> filter_;
  std::vector<uint32_t> ids_;
};

Flow RunMessageBatches(RunContext& run, const MessageEvent& event) {
  int16_t message_page = 0;
  IdList item_ids;
  IdList group_ids;
  do {
    run.ShowStatus(event.collecting_text);
    BaseFile base;
    if (!run.OpenBase(base, "message.qrd", text::kBoxNoMessageBase)) return Flow::kGoOn;
    item_ids.Clear();
    group_ids.Clear();
    if (event.new_batch) event.new_batch();
    PassEnd end = BasePass(base, message_page, event.field_bytes, [&](const uint8_t* body) {
      MessageRecord m = DecodeMessage(body, event.field_bytes);
      if (m.message_id != EMPTY_SLOT && !run.Gone(GoneTable::kMessage, m.message_id) &&
          event.pick(m)) {
        group_ids.slot[item_ids.count] = m.subject_id;
        item_ids.Add(m.message_id);
      }
      run.PumpMessages();
      return !item_ids.full();
    });
    if (end == PassEnd::kNoFirstPage) return Flow::kGoOn;

    run.ShowStatus(event.subject_text);
    int16_t subject_page = 0;
    WaitingSubjects waiting(group_ids);
    end = BasePass(base, subject_page, event.field_bytes, [&](const uint8_t* body) {
      MessageRecord m = DecodeMessage(body, event.field_bytes);
      // Only a subject still waiting for deletion needs the keep rule.
      if (waiting.Holds(m.subject_id) && !run.Gone(GoneTable::kMessage, m.message_id) &&
          event.keep(m))
        waiting.Keep(m.subject_id, group_ids);
      run.PumpMessages();
      return true;
    });
    if (end == PassEnd::kNoFirstPage) return Flow::kGoOn;
    base.Close();
    if (run.CheckHalt()) return Flow::kHalted;

    unsigned purged = 0;  // the messages whose deletion the server answered
    for (size_t i = 0; i < item_ids.count; ++i) {
      if (run.PurgeItem(Item::kMessages, event.message_status, event.message_log,
                        text::kCmdDeleteMessage, item_ids.slot[i]))
        ++purged;
      if (run.CheckHalt()) return Flow::kHalted;
    }
    for (size_t i = 0; i < kBatchSlots; ++i) {
      if (group_ids.slot[i] == EMPTY_SLOT) continue;
      for (size_t j = i + 1; j < kBatchSlots; ++j)
        if (group_ids.slot[j] == group_ids.slot[i]) group_ids.slot[j] = EMPTY_SLOT;
    }
    for (size_t i = 0; i < kBatchSlots; ++i) {
      if (group_ids.slot[i] != EMPTY_SLOT)
        run.PurgeItem(Item::kSubjects, event.subject_status, event.subject_log,
                      text::kCmdDeleteSubject, group_ids.slot[i]);
      if (run.CheckHalt()) return Flow::kHalted;
    }
    event.summary(purged);
  } while (item_ids.full());
  return Flow::kGoOn;
}

int32_t ReadDays(std::string_view age_key) {
  return AtoL(ReadValue(section::EVENTS, age_key));
}

}  // namespace

Flow SilenceInfidels(RunContext& run) {
  // Whether the server knows a user, learnt once per batch.
  std::unordered_map<uint32_t, bool> known;
  MessageEvent event{
      text::kStatusCollectDeadMsgs, text::kStatusCollectDeadSubjs, text::kStatusPurgeDeadMsg,
      text::kLogPurgeDeadMsg,       text::kStatusPurgeDeadSubj,    text::kLogPurgeDeadSubj,
      kMessageFieldsNoDate,
      [](const MessageRecord& m) { return m.from_user_id == 0xFFFFFFFFu; },
      [&](const MessageRecord& m) {
        auto it = known.find(m.from_user_id);
        if (it == known.end()) {
          bool reply = static_cast<bool>(
              run.RequestItem(Format(text::kItemUserHandle, Ld(m.from_user_id))));
          // Only a refusal says "no such user": a request left unanswered keeps the
          // subject, and is asked again in the next batch.
          if (!reply && !run.answered()) return true;
          it = known.emplace(m.from_user_id, reply).first;
        }
        return it->second;
      },
      [&](unsigned purged) { run.LogLine(Format(text::kLogDeadMsgsTotal, purged)); },
      [&] { known.clear(); }};
  return RunMessageBatches(run, event);
}

Flow PurgeAllMessages(RunContext& run) {
  const int32_t days = ReadDays(key::PurgAllMssgAge);
  const ServerTimeValue cutoff = run.DaysCutoff(days);
  const ServerTimeValue oldest = cutoff - 4320000u;  // 3000 days before the cutoff
  MessageEvent event{
      text::kStatusCollectOldMsgs, text::kStatusCollectEmptySubjs, text::kStatusPurgePublicMsg,
      text::kLogPurgePublicMsg,    text::kStatusPurgeEmptySubj,    text::kLogPurgeEmptySubj,
      kMessageFieldBytes,
      [&](const MessageRecord& m) {
        return m.message_date < cutoff && m.message_date > oldest && m.subject_id < 50000u &&
               m.message_id < 100000u;
      },
      [&](const MessageRecord& m) { return m.message_date >= cutoff; },
      [&](unsigned purged) { run.LogLine(Format(text::kLogOldMsgsTotal, purged, Ld(days))); },
      nullptr};
  return RunMessageBatches(run, event);
}

Flow PurgeFilteredMessages(RunContext& run) {
  const int32_t days = ReadDays(key::PurgFilterMssgAge);
  const ServerTimeValue cutoff = run.DaysCutoff(days);
  const std::string filter =
      ";" + ReadValue(section::EVENTS, key::MssgFilterList) + ";";
  const bool include = ReadSwitch(section::EVENTS, key::IncludeConfList);
  // The conference of a subject, learnt once per batch (nullopt: no reply).
  std::unordered_map<uint32_t, std::optional<std::string>> conference;
  MessageEvent event{
      text::kStatusCollectFilteredMsgs, text::kStatusCollectFilteredSubjs,
      text::kStatusPurgeFilteredMsg,    text::kLogPurgeFilteredMsg,
      text::kStatusPurgeFilteredSubj,   text::kLogPurgeFilteredSubj,
      kMessageFieldBytes,
      [&](const MessageRecord& m) {
        if (!(m.message_date < cutoff)) return false;
        auto it = conference.find(m.subject_id);
        if (it == conference.end()) {
          dde_block reply = run.RequestItem(Format(text::kItemSubjectConf, Ld(m.subject_id)));
          std::optional<std::string> conf;
          if (reply) conf = std::string(reply.text());
          it = conference.emplace(m.subject_id, std::move(conf)).first;
        }
        if (!it->second) return false;
        bool listed = filter.find(";" + *it->second + ";") != std::string::npos;
        return listed == include;
      },
      [&](const MessageRecord& m) { return m.message_date >= cutoff; },
      [&](unsigned purged) {
        run.LogLine(Format(text::kLogFilteredMsgsTotal, purged, Ld(days)));
      },
      [&] { conference.clear(); }};
  return RunMessageBatches(run, event);
}

}  // namespace morvek
