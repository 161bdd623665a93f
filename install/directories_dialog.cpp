/*
 * Starts the four fields with derived defaults and, on Install, copies them back into the shared
 * globals before the first settings are written from three of them. inst_proc later takes mordir
 * and budir from those globals, so they must hold the user's choice by the time the dialog ends
 * with 1.
 */
#include "install/directories_dialog.h"

#include "install/directory_defaults.h"
#include "install/install_globals.h"
#include "install/install_settings.h"
#include "install/install_templates.h"
#include "install/install_texts.h"
#include "morvek/settings/keys.h"
#include "platform/profile.h"
#include "ui/message_box.h"

namespace install {

DirectoriesDialog::DirectoriesDialog(QWidget* owner) : TemplateDialog(kDirectories, owner) {
  setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
}

void DirectoriesDialog::SetupWindow() {
  Directories d = DefaultDirectories();
  hardir = d.hardir;
  qrddir = d.qrddir;
  mordir = d.mordir;
  budir = d.budir;
  SetItemText(kFieldHarDir, hardir);
  SetItemText(kFieldQrdDir, qrddir);
  SetItemText(kFieldMorDir, mordir);
  SetItemText(kFieldBuDir, budir);
}

void DirectoriesDialog::Command(int id) {
  if (id == kIdAbort) CloseWindow(0);
  else if (id == kIdProceed) Install();
}

// At most kFieldRoom - 1 bytes, not cutting a UTF-8 sequence.
std::string DirectoriesDialog::Field(int id) const {
  std::string text = GetItemText(id);
  // text[max] is the first byte to be dropped. While it is a continuation byte the cut moves back,
  // so a two-byte character at bytes 248 and 249 goes as a whole and 248 bytes stay.
  size_t max = kFieldRoom - 1;
  if (text.size() > max) {
    while (max > 0 && (static_cast<unsigned char>(text[max]) & 0xC0) == 0x80) --max;
    text.resize(max);
  }
  return text;
}

void DirectoriesDialog::Install() {
  hardir = Field(kFieldHarDir);
  qrddir = Field(kFieldQrdDir);
  mordir = Field(kFieldMorDir);
  budir = Field(kFieldBuDir);
  // Nothing is copied without the settings: the dialog stays for another Install or Abort.
  if (!WriteFirstSettings(mordir, qrddir, budir)) {
    ui::MessageBox(nullptr, FormatOne(kNotSavedFmt, platform::ProfilePath(morvek::kSettingsFile)),
                   kCaptionSystemError, ui::BoxIcon::kStop, ui::BoxButtons::kOk);
    return;
  }
  // The welcome window starts inst_proc on a result of 1 and reports an incomplete installation
  // otherwise.
  CloseWindow(1);
}

}  // namespace install
