#pragma once
// The controls of one template as widgets, reached by id the old way: GetDlgItem,
// Get/SetDlgItemText, IsDlgButtonChecked/CheckDlgButton, EnableWindow. TemplateWidget and
// TemplateDialog hold one; so can any widget that wants controls from a template.
#include <QRect>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialog_template.h"
#include "ui/dialog_units.h"

class QButtonGroup;
class QWidget;

namespace ui {

class DialogItems {
 public:
  // Makes every control of t as a child of parent, in table order: positions converted
  // with the base units of parent's font, Tab order the table's, the first control on
  // top. Texts are UTF-8.
  DialogItems(QWidget* parent, const Template& t);
  DialogItems(const DialogItems&) = delete;
  DialogItems& operator=(const DialogItems&) = delete;
  ~DialogItems();

  // The first control with this id (as GetDlgItem found it), or nullptr.
  QWidget* Item(int id) const;
  // The text of a static text or button as last set (line breaks as given), or an edit
  // field's contents; empty for an unknown id.
  std::string GetItemText(int id) const;
  // Static texts show "\r", "\r\n" and "\n" as line breaks.
  void SetItemText(int id, std::string_view text);
  bool IsButtonChecked(int id) const;
  // Checks or clears a check box or radio; checking a radio clears the rest of its group.
  void CheckButton(int id, bool checked);
  void EnableItem(int id, bool enable);
  bool IsItemEnabled(int id) const;

  // Called with the id of a button, check box or radio when the user clicks it.
  void SetCommandHandler(std::function<void(int id)> handler) { on_command_ = std::move(handler); }

  const Template& GetTemplate() const { return template_; }
  const BaseUnits& Units() const { return units_; }
  // The template's client size in pixels.
  QSize ClientSize() const;
  // Every widget made, in table order (one per control).
  const std::vector<QWidget*>& Widgets() const { return widgets_; }

 private:
  struct Entry {
    int id;
    Kind kind;
    unsigned style;
    QWidget* widget;
    std::string text;
  };
  const Entry* Find(int id) const;
  Entry* Find(int id);
  QWidget* Make(QWidget* parent, const Control& c, QRect rect);

  const Template& template_;
  BaseUnits units_;
  std::vector<Entry> entries_;
  std::vector<QWidget*> widgets_;
  std::vector<QButtonGroup*> groups_;
  std::function<void(int)> on_command_;
};

}  // namespace ui
