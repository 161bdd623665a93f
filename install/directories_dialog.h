#pragma once
// The modal dialog DIRECTORIES: the four directories with their derived defaults.
// Install writes the first settings and ends with 1; Abort and Close end with 0 and
// write nothing.
#include "ui/template_dialog.h"

namespace install {

class DirectoriesDialog : public ui::TemplateDialog {
 public:
  explicit DirectoriesDialog(QWidget* owner);

 protected:
  void SetupWindow() override;
  void Ok() override { Install(); }
  void Cancel() override { CloseWindow(0); }
  void Command(int id) override;

 private:
  void Install();
  std::string Field(int id) const;
};

}  // namespace install
