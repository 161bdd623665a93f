/*
 * Carries settings between the file and a dialog's controls, driven by a table of bindings. On
 * loading, each value goes to its control according to its kind, and edit text passes through
 * ShowStoredText, which may leave two properties on the field. On saving, ControlValue turns the
 * control back into a string, consulting those properties. Each string is written before the next
 * control is read, so after a failure the earlier keys have already been handed over.
 */
#include "morvek/dialogs/bindings.h"

#include <algorithm>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "morvek/settings/settings.h"
#include "platform/ascii.h"

namespace morvek {

namespace {

// An empty string gives '\0', which callers must rule out before comparing, or an empty value
// would match an empty word.
char FirstLetter(std::string_view s) {
  return s.empty() ? '\0' : platform::AsciiUpper(s.front());
}

// Kept on a field loaded with a value that is not UTF-8: the stored bytes and the text shown.
constexpr char kStoredBytes[] = "morvekStoredBytes";
constexpr char kStoredShown[] = "morvekStoredShown";

}  // namespace

void LoadBindings(ui::DialogItems& items, std::span<const Binding> bindings) {
  for (const Binding& b : bindings) {
    std::string value = ReadSetting(b.section, b.key, b.default_value, kDialogRoom);
    switch (b.kind) {
      case FieldKind::kCheck: items.CheckButton(b.id, IsYes(value)); break;
      case FieldKind::kRadio: {
        // A value that names neither button leaves both clear.
        char letter = FirstLetter(value);
        items.CheckButton(b.id, false);
        items.CheckButton(b.second, false);
        // Only first letters count, in either case: a stored "north" selects the button whose word
        // is "No". If both words began alike, the first button would win.
        if (letter != '\0' && letter == FirstLetter(b.first_word)) items.CheckButton(b.id, true);
        else if (letter != '\0' && letter == FirstLetter(b.second_word))
          items.CheckButton(b.second, true);
        break;
      }
      case FieldKind::kEdit: ShowStoredText(items, b.id, value); break;
    }
  }
}

std::string ControlValue(const ui::DialogItems& items, const Binding& b) {
  switch (b.kind) {
    case FieldKind::kCheck: return items.IsButtonChecked(b.id) ? "Yes" : "No";
    case FieldKind::kRadio:
      return std::string(items.IsButtonChecked(b.id) ? b.first_word : b.second_word);
    case FieldKind::kEdit: {
      std::string text = items.GetItemText(b.id);
      QWidget* field = items.Item(b.id);
      // A property that was never set comes back invalid, so ordinary fields skip the stored bytes
      // and have their text cut instead. Text edited and then typed back exactly still counts as
      // unedited.
      QVariant stored = field ? field->property(kStoredBytes) : QVariant();
      if (stored.isValid() &&
          QString::fromStdString(text) == field->property(kStoredShown).toString()) {
        QByteArray bytes = stored.toByteArray();
        return std::string(bytes.constData(),
                           static_cast<size_t>(std::min<qsizetype>(bytes.size(), b.limit)));
      }
      // A pasted text may hold line breaks; the value is one line, the first.
      return CutText(std::string_view(text).substr(0, text.find_first_of("\r\n")), b.limit);
    }
  }
  return {};
}

void ShowStoredText(ui::DialogItems& items, int id, const std::string& value) {
  QByteArray bytes(value.data(), static_cast<qsizetype>(value.size()));
  QString shown = QString::fromUtf8(bytes);
  QWidget* field = items.Item(id);
  // Decoding replaces malformed bytes, so only valid text survives the round trip: a lone byte E9
  // would come back as EF BF BD.
  if (shown.toUtf8() == bytes || !field) {
    items.SetItemText(id, value);
    return;
  }
  // Latin-1 gives every byte a character, so E9 shows as one accented letter. Saving that text as
  // UTF-8 would write C3 A9, hence the bytes kept below.
  shown = QString::fromLatin1(bytes);
  items.SetItemText(id, shown.toStdString());
  field->setProperty(kStoredBytes, bytes);
  field->setProperty(kStoredShown, shown);
}

bool SaveBindings(const ui::DialogItems& items, std::span<const Binding> bindings,
                  std::span<const int> order) {
  auto save = [&items](const Binding& b) {
    return WriteSetting(b.section, b.key, ControlValue(items, b));
  };
  if (order.empty()) {
    for (const Binding& b : bindings)
      if (!save(b)) return false;
  } else {
    // Indexes are not range-checked, and a binding absent from the order is not written.
    for (int i : order)
      if (!save(bindings[static_cast<size_t>(i)])) return false;
  }
  return true;
}

std::string CutText(std::string_view text, int limit) {
  if (limit < 0) limit = 0;
  size_t n = static_cast<size_t>(limit);
  // Past this test text[n] exists, which the loop below relies on. With limit 4, the bytes 61 62
  // 63 C3 A9 have a continuation byte at index 4, so n drops to 3 and "abc" remains.
  if (text.size() <= n) return std::string(text);
  // Back off over continuation bytes so that a character is kept whole or left out.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return std::string(text.substr(0, n));
}

}  // namespace morvek
