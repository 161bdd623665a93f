#pragma once
// The keys of a settings dialog as a table: each key of MORVEK.INI with the control that
// shows it; the dialog's default comes from morvek/settings/defaults.h. LoadBindings and SaveBindings move the values
// between the file and the controls, the one way values ever move.
#include <span>
#include <string>
#include <string_view>

#include "morvek/settings/defaults.h"
#include "ui/dialog_items.h"

namespace morvek {

enum class FieldKind {
  kCheck,  // check box: checked when the value is Yes; saved as "Yes" or "No"
  kRadio,  // radio pair: by the first letter of each button's word; saved as one word
  kEdit,   // edit field: the text unchanged; saved cut to the binding's limit
};

struct Binding {
  std::string_view section;
  std::string_view key;
  FieldKind kind;
  int id;  // the control; of a radio pair, its first button
  std::string_view default_value;
  int limit = 254;                 // Edit: the most characters saved
  int second = 0;                  // Radio: the second button
  std::string_view first_word{};   // Radio: saved when the first button is selected
  std::string_view second_word{};  // Radio: saved otherwise
};

constexpr std::string_view DialogDefault(std::string_view section, std::string_view key) {
  return DefaultOf(section, key, Reader::kDialog).value;
}
constexpr Binding CheckKey(std::string_view section, std::string_view key, int id) {
  return {section, key, FieldKind::kCheck, id, DialogDefault(section, key)};
}
constexpr Binding EditKey(std::string_view section, std::string_view key, int id,
                          int limit = 254) {
  return {section, key, FieldKind::kEdit, id, DialogDefault(section, key), limit};
}
constexpr Binding RadioKey(std::string_view section, std::string_view key, int first,
                           int second, std::string_view first_word,
                           std::string_view second_word) {
  return {section, key,    FieldKind::kRadio, first,      DialogDefault(section, key),
          254,     second, first_word,        second_word};
}

// Every dialog reads with room 255: at most 254 characters arrive.
inline constexpr int kDialogRoom = 255;

// Reads each key in table order (room 255, the binding's default) into its control.
void LoadBindings(ui::DialogItems& items, std::span<const Binding> bindings);
// Writes each key from its control: in table order, or in the order of the table indexes
// given (the dialogs whose saving order differs from their loading order). Stops at the
// first key that cannot be written and returns false.
bool SaveBindings(const ui::DialogItems& items, std::span<const Binding> bindings,
                  std::span<const int> order = {});
// The value a binding's control gives on saving.
std::string ControlValue(const ui::DialogItems& items, const Binding& b);
// Puts a stored value into edit field id. A value that is not UTF-8 (8-bit text from the
// BBS's own files) is shown as Latin-1 and, as long as the field is not edited, saved
// back byte for byte.
void ShowStoredText(ui::DialogItems& items, int id, const std::string& value);
// Text cut to at most limit bytes, never inside a UTF-8 sequence.
std::string CutText(std::string_view text, int limit);

}  // namespace morvek
