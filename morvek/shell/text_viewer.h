#pragma once
// The program's own viewer: a read-only plain-text window on a file, for when the desktop
// has no viewer for it.
#include <QString>

class QWidget;

namespace morvek {

// Opens a window owned by owner (it goes with it, or when it is closed) showing the text
// of the file at host_path; false when the file cannot be read.
bool ShowTextFile(QWidget* owner, const QString& host_path);

}  // namespace morvek
