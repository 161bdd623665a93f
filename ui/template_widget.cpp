/*
 * Gives the widget its template's size and an opaque background when constructed.
 */
#include "ui/template_widget.h"

namespace ui {

TemplateWidget::TemplateWidget(const Template& t, QWidget* parent)
    : QWidget(parent), DialogItems(WithDialogFont(this), t) {
  setAutoFillBackground(true);
  resize(ClientSize());
}

}  // namespace ui
