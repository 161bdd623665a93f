#pragma once
// A child widget made from a template (a dialog used as a window's client, as the main
// window's TMorvek is): the dialog font, the template's client size as its size hint (it
// may be made smaller: the controls keep their places and are clipped), the controls by id.
#include <QWidget>

#include "ui/dialog_items.h"

namespace ui {

class TemplateWidget : public QWidget, public DialogItems {
 public:
  // t must outlive the widget (templates are static data).
  explicit TemplateWidget(const Template& t, QWidget* parent = nullptr);
  QSize sizeHint() const override { return ClientSize(); }
};

}  // namespace ui
