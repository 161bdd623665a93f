#pragma once
// A modal dialog made from a template, in the pattern of the old framework's dialog class:
// SetupWindow before it shows, Ok for the OK button (id 1) and Enter, Cancel for the
// Cancel button (id 2), Escape and the close button, Command for every other click.
// Derive a class per dialog and override what it needs.
#include <QDialog>

#include "ui/dialog_items.h"

namespace ui {

constexpr int kResultOk = 1;      // IDOK
constexpr int kResultCancel = 2;  // IDCANCEL

class TemplateDialog : public QDialog, public DialogItems {
 public:
  // Owner: the window whose client area the template's x, y count from (nullptr: the
  // screen). t must outlive the dialog.
  TemplateDialog(const Template& t, QWidget* owner);

  // SetupWindow, then runs modally until the dialog closes. Returns kResultOk or
  // kResultCancel (or what CloseWindow was given).
  int Execute();
  // Ends the dialog with this result.
  void CloseWindow(int result) { done(result); }
  // Escape and the close button: Cancel. QDialog's accept: Ok.
  void reject() override { Cancel(); }
  void accept() override { Ok(); }

 protected:
  // Called once, before the dialog is shown (load the settings into the controls here).
  virtual void SetupWindow() {}
  // OK: by default closes with kResultOk. Overrides save, then call TemplateDialog::Ok().
  virtual void Ok() { CloseWindow(kResultOk); }
  // Cancel: closes with kResultCancel, nothing saved.
  virtual void Cancel() { CloseWindow(kResultCancel); }
  // A click on any other button, check box or radio.
  virtual void Command(int /*id*/) {}

  void showEvent(QShowEvent* e) override;

 private:
  // The title bar's room beside the caption, in lines of its font.
  static constexpr int kTitleBarRoom = 10;
  // The template's size, widened when the caption would be clipped in the title bar.
  QSize SizeForCaption();
  void Place();
  QWidget* owner_;
  bool set_up_ = false;
  bool placed_ = false;
};

}  // namespace ui
