/*
 * Connects a table of bindings to the events of a dialog. Setup fills the controls, OK leads
 * through SaveSettings to the base class only on success, and clicks arrive in Command. Derived
 * dialogs change single steps by overriding the virtual methods, so the order of steps stays here.
 */
#include "morvek/dialogs/settings_dialog.h"

#include <algorithm>

#include "morvek/dialogs/dialog_texts.h"
#include "morvek/dialogs/help_viewer.h"
#include "morvek/settings/keys.h"
#include "platform/profile.h"
#include "ui/icons.h"
#include "ui/message_box.h"

namespace morvek {

// The spans are kept, not copied: the tables behind them must outlive the dialog.
SettingsDialog::SettingsDialog(const ui::Template& t, QWidget* owner,
                               std::span<const Binding> bindings, std::span<const int> save_order,
                               std::span<const int> masters, int help_context)
    : TemplateDialog(t, owner),
      bindings_(bindings),
      save_order_(save_order),
      masters_(masters),
      help_context_(help_context) {}

void SettingsDialog::LoadSettings() {
  LoadBindings(*this, bindings_);
  // Comes after loading, so that an override can go by the check boxes as loaded.
  UpdateEnabling();
}

bool SettingsDialog::SaveSettings() {
  // Keys written before a failure stay written; another OK starts again from the first key.
  if (SaveBindings(*this, bindings_, save_order_)) return true;
  ReportNotSaved();
  return false;
}

void SettingsDialog::ReportNotSaved() {
  std::string_view format = text::kNotSaved;
  size_t at = format.find("%s");
  // The text must contain "%s": the path takes its place, and at + 2 steps over those two
  // characters.
  std::string message = std::string(format.substr(0, at)) + platform::ProfilePath(kSettingsFile) +
                        std::string(format.substr(at + 2));
  ui::MessageBox(this, message, text::kNotSavedCaption, ui::BoxIcon::kStop, ui::BoxButtons::kOk);
}

void SettingsDialog::Ok() {
  if (SaveSettings()) TemplateDialog::Ok();
}

void SettingsDialog::Command(int id) {
  if (id == ui::kIdHelp) {
    ShowHelp();
  } else if (std::find(masters_.begin(), masters_.end(), id) != masters_.end()) {
    UpdateEnabling();
  }
}

void SettingsDialog::showEvent(QShowEvent* e) {
  TemplateDialog::showEvent(e);
  HelpViewer::FollowModal(this);
}

void SettingsDialog::ShowHelp() { HelpViewer::ShowContext(this, help_context_); }

void SettingsDialog::EnableItems(std::initializer_list<int> ids, bool enable) {
  for (int id : ids) EnableItem(id, enable);
}

}  // namespace morvek
