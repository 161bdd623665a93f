#pragma once
// The pattern that the seven settings dialogs share: LoadSettings when the dialog is set
// up (its keys, room 255, its own defaults, then UpdateEnabling), SaveSettings on OK
// (every key, changed or not, cut to its limit, then the dialog closes with OK), nothing
// written on Cancel, Escape or the close button, UpdateEnabling after each click on a
// master check box, and ShowHelp on the Help button (ui::kIdHelp).
#include <initializer_list>
#include <span>

#include "morvek/dialogs/bindings.h"
#include "ui/template_dialog.h"

namespace morvek {

class SettingsDialog : public ui::TemplateDialog {
 public:
  int HelpContext() const { return help_context_; }

 protected:
  // bindings: the dialog's keys in loading order; save_order: table indexes in saving
  // order (empty: the same order); masters: the check boxes that switch others on and off.
  SettingsDialog(const ui::Template& t, QWidget* owner, std::span<const Binding> bindings,
                 std::span<const int> save_order, std::span<const int> masters,
                 int help_context);

  virtual void LoadSettings();
  // False keeps the dialog open: the Scheduler dialog's Retry, or a settings file that
  // could not be written (after the box that says so).
  virtual bool SaveSettings();
  // The "Settings not saved" box, owned by the dialog.
  void ReportNotSaved();
  virtual void UpdateEnabling() {}
  void ShowHelp();

  void EnableItems(std::initializer_list<int> ids, bool enable);

  void SetupWindow() override { LoadSettings(); }
  // An open help viewer comes along with the dialog.
  void showEvent(QShowEvent* e) override;
  void Ok() override;
  void Command(int id) override;

  std::span<const Binding> Bindings() const { return bindings_; }

 private:
  std::span<const Binding> bindings_;
  std::span<const int> save_order_;
  std::span<const int> masters_;
  int help_context_;
};

}  // namespace morvek
