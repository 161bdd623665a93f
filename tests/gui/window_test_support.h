#pragma once
// What the window's Qt tests share: window rectangles in failure messages and the
// morning the fake clock starts at.
#include <QString>
#include <QtGlobal>
#include <cstdint>

#include "ui/window_rect.h"

namespace ui {
inline char* toString(const WinRect& r) {
  return qstrdup(
      QString("%1,%2,%3,%4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom).toLatin1());
}
}  // namespace ui

namespace window_test {
// 22 December 2026, 10:00:00 UTC (tests run with TZ=UTC).
constexpr int64_t kMorning = 1797933600;
}  // namespace window_test
