#pragma once
// Icons by resource name, drawn in code by whoever registers them (each program registers
// its own at start-up), and the faces of the picture buttons OK, Cancel and Help.
#include <QIcon>
#include <QPixmap>
#include <string_view>

#include "ui/dialog_template.h"

class QPainter;

namespace ui {

// Paints the icon into the square rect (any size: 16, 32, 48...).
using IconPainter = void (*)(QPainter& painter, const QRect& rect);

// Names match without regard to case, as resource names did. A later registration of a
// name replaces the earlier one.
void RegisterIcon(std::string_view name, IconPainter paint);
bool HasIcon(std::string_view name);
// A null pixmap when the name is not registered.
QPixmap IconPixmap(std::string_view name, int size = 32);
// The icon at 16, 32 and 48 pixels (window icons).
QIcon IconByName(std::string_view name);

// The face of picture button id: for kIdOk, kIdCancel and kIdHelp (dialog_template.h) a
// glyph and its word (OK, Cancel, Help); other ids get a face with the word alone.
// Greyed when not enabled.
QPixmap ButtonFace(int id, std::string_view text, QSize size, bool enabled);

}  // namespace ui
