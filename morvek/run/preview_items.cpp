/*
 * Finds out from the text of a server command which record it names, and looks that record up in
 * the base files on disk. Read has to run first: it sorts the commands through CommandItem into
 * one table per kind, keyed by id, then passes over the bases and fills in the entries it meets.
 * Describe parses a command the same way and hands out a copy of the filled entry. An entry whose
 * record is not met in its own base keeps found false.
 */
#include "morvek/run/preview_items.h"

#include <string_view>

#include "morvek/run/base_readers.h"
#include "morvek/run/run_context.h"
#include "morvek/run/run_texts.h"

namespace morvek {

namespace {

struct Form {
  const char* format;
  ItemKind kind;
};

// The commands that name one record, by the text before their id.
constexpr Form kForms[] = {
    {text::kCmdDeleteUser, ItemKind::kCaller},     {text::kCmdSetFlag, ItemKind::kCaller},
    {text::kCmdClearFlag, ItemKind::kCaller},      {text::kCmdSetLimits, ItemKind::kCaller},
    {text::kCmdSetExpiration, ItemKind::kCaller},  {text::kCmdDeleteMessage, ItemKind::kMessage},
    {text::kCmdDeleteSubject, ItemKind::kSubject}, {text::kCmdDeleteFile, ItemKind::kFile},
};

// The kinds run from 0 to 4 and index the five tables of items_; table 0, kNone, stays empty
// because Read skips such commands.
size_t Slot(ItemKind kind) { return static_cast<size_t>(kind); }

// Bytes [from, from + width) of a record, up to its first NUL.
std::string Field(const uint8_t* body, size_t length, size_t from, size_t width) {
  std::string out;
  // The length test lets a caller pass a width that reaches past the record, as the subject title
  // does with the whole length.
  for (size_t i = from; i < from + width && i < length && body[i] != 0; ++i)
    out += static_cast<char>(body[i]);
  return out;
}

// The length word stands right before each body the base rule hands out.
size_t BodyLength(const uint8_t* body) { return Le16(body - 2); }

// A text of one length byte and that many bytes at `at`; empty when it does not fit.
std::string ShortText(const uint8_t* body, size_t length, size_t at) {
  // A start at or past the end leaves no length byte to read. With length 10 and at 4, a length
  // byte of 5 just fits (4 + 1 + 5 = 10), while 6 gives an empty text.
  if (at >= length) return {};
  const size_t n = body[at];
  return at + 1 + n <= length ? std::string(reinterpret_cast<const char*>(body) + at + 1, n)
                              : std::string();
}

// Every record of a base of the base rule, body and length.
template <typename OnBody>
void EachRecord(const char* base_name, size_t field_bytes, OnBody&& on_body) {
  BaseFile base;
  // A base that does not open yields no records and no error; the entries it would have filled
  // stay as they were.
  if (!base.Open(RunContext::BasePath(base_name))) return;
  int16_t page = 0;
  BasePass(base, page, field_bytes, [&](const uint8_t* body) {
    on_body(body, BodyLength(body));
    return true;
  });
}

}  // namespace

const char* ItemKindWord(ItemKind kind, bool plural) {
  switch (kind) {
    case ItemKind::kCaller: return plural ? "callers" : "caller";
    case ItemKind::kMessage: return plural ? "messages" : "message";
    case ItemKind::kSubject: return plural ? "subjects" : "subject";
    case ItemKind::kFile: return plural ? "files" : "file";
    case ItemKind::kNone: break;
  }
  return "";
}

ItemKind CommandItem(const std::string& command, uint32_t* id) {
  for (const Form& form : kForms) {
    const std::string_view format(form.format);
    // Only the text before the first % is compared; the digits that the conversion printed are
    // parsed by hand below.
    const std::string_view prefix = format.substr(0, format.find('%'));
    if (command.compare(0, prefix.size(), prefix) != 0) continue;
    uint64_t value = 0;
    size_t i = prefix.size(), digits = 0;
    // Ten digits are enough for the largest uint32_t and cannot overflow the 64-bit value:
    // 4294967295 passes the check below, 4294967296 does not.
    for (; i < command.size() && command[i] >= '0' && command[i] <= '9' && digits < 10;
         ++i, ++digits)
      value = value * 10 + static_cast<uint64_t>(command[i] - '0');
    // A missing or too large number leaves *id untouched and lets the remaining forms try; if none
    // fits, the command names no record.
    if (digits == 0 || value > UINT32_MAX) continue;
    *id = static_cast<uint32_t>(value);
    return form.kind;
  }
  return ItemKind::kNone;
}

void ItemCatalogue::Read(const Rehearsal& events) {
  for (const EventRecord& event : events.events())
    for (const std::string& command : event.commands) {
      uint32_t id = 0;
      const ItemKind kind = CommandItem(command, &id);
      if (kind == ItemKind::kNone) continue;
      // One entry per kind and id: a caller named by several commands is looked up once.
      PreviewItem& item = items_[Slot(kind)][id];
      item.kind = kind;
      item.id = id;
    }
  auto& callers = items_[Slot(ItemKind::kCaller)];
  auto& messages = items_[Slot(ItemKind::kMessage)];
  auto& subjects = items_[Slot(ItemKind::kSubject)];
  auto& files = items_[Slot(ItemKind::kFile)];

  if (!callers.empty()) {
    BaseFile base;
    if (base.Open(RunContext::BasePath("user.qrd")))
      UserBodies(base, [&](const uint8_t* body, size_t length) {
        auto it = callers.find(Le32(body));
        if (it == callers.end()) return true;
        it->second.found = true;
        it->second.name = Field(body, length, 4, 20);
        const UserRecord user = DecodeUser(body);
        it->second.date = std::max(user.activity_date_1, user.activity_date_2);
        return true;
      });
  }
  // A message's subject and a subject's title come from the subject base.
  std::unordered_map<uint32_t, std::string> titles;
  std::unordered_map<uint32_t, uint32_t> subject_of;  // by message id
  if (!messages.empty() || !subjects.empty()) {
    EachRecord("message.qrd", kMessageFieldsNoDate, [&](const uint8_t* body, size_t length) {
      const MessageRecord m = DecodeMessage(body, length);
      // Counted before the return below drops the messages that no command names, so the figure
      // covers the subject's whole content. It adds to the entry: a second Read on the same
      // catalogue would count again.
      if (auto it = subjects.find(m.subject_id); it != subjects.end()) ++it->second.messages;
      auto it = messages.find(m.message_id);
      if (it == messages.end()) return;
      it->second.found = true;
      it->second.date = m.message_date;
      subject_of[m.message_id] = m.subject_id;
      // The empty entry marks this title as wanted. The subject pass fills only marked ids, which
      // is why the message base is read before it.
      titles[m.subject_id];
    });
    for (const auto& [id, item] : subjects) titles[id];
    EachRecord("subject.qrd", 12, [&](const uint8_t* body, size_t length) {
      if (auto it = titles.find(Le32(body)); it != titles.end())
        it->second = Field(body, length, 12, length);
      if (auto it = subjects.find(Le32(body)); it != subjects.end()) it->second.found = true;
    });
  }
  // The ids in subject_of were all found in messages, so this adds no entry. A subject missing
  // from its base leaves the message's name empty.
  for (const auto& [message, subject] : subject_of) messages[message].name = titles[subject];
  for (auto& [id, item] : subjects) item.name = titles[id];

  if (!files.empty()) {
    std::unordered_map<uint32_t, uint32_t> library_of;
    EachRecord("file.qrd", kFileFieldBytes, [&](const uint8_t* body, size_t length) {
      auto it = files.find(Le32(body));
      if (it == files.end()) return;
      const FileRecord f = DecodeFile(body, kFileFieldBytes);
      it->second.found = true;
      it->second.size = Le32(body + 12);
      it->second.date = f.file_date;
      it->second.name = ShortText(body, length, 32);
      library_of[f.file_id] = f.library_id;
    });
    // An empty entry per library in use, so that the library pass keeps only these paths and files
    // of one library share a lookup.
    std::unordered_map<uint32_t, std::string> paths;
    for (const auto& [file, library] : library_of) paths[library];
    EachRecord("library.qrd", 6, [&](const uint8_t* body, size_t length) {
      if (auto it = paths.find(Le32(body)); it != paths.end())
        it->second = ShortText(body, length, 4);
    });
    for (const auto& [file, library] : library_of) files[file].library = paths[library];
  }
}

PreviewItem ItemCatalogue::Describe(const std::string& command) const {
  PreviewItem item;
  item.kind = CommandItem(command, &item.id);
  if (item.kind == ItemKind::kNone) return item;
  const auto& table = items_[Slot(item.kind)];
  // A command whose id Read did not collect still gets its kind and id, with found false.
  if (auto it = table.find(item.id); it != table.end()) return it->second;
  return item;
}

}  // namespace morvek
