/*
 * Converts between Qt's client geometry and window rectangles that include the frame. The frame's
 * share is the difference between frameGeometry and geometry, which is known only once the window
 * manager has framed the window. MoveWindow therefore leaves a helper object on a window that
 * isn't visible yet, and the helper corrects size and position after the show.
 */
#include "ui/window_rect.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

QSize FrameExtra(const QWidget* w) {
  QRect outer = w->frameGeometry();
  QRect inner = w->geometry();
  return QSize(outer.width() - inner.width(), outer.height() - inner.height());
}

// Applies the outer size again after the window manager framed the window.
class ReapplyOnShow : public QObject {
 public:
  ReapplyOnShow(QWidget* w, QRect outer) : QObject(w), window_(w), outer_(outer) {
    w->installEventFilter(this);
  }
  void Set(QRect outer) { outer_ = outer; }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      // The frame may arrive some time after the Show event, so the correction is tried three
      // times; the helper deletes itself at 400 ms, after the last try.
      for (int delay : {0, 100, 300}) {
        QTimer::singleShot(delay, this, [this] { Apply(); });
      }
      QTimer::singleShot(400, this, [this] { deleteLater(); });
    }
    return false;
  }

 private:
  void Apply() {
    if (!window_) return;
    QSize extra = FrameExtra(window_);
    // No difference means there is no frame yet, so this try is left to a later one.
    if (extra == QSize(0, 0)) return;
    if (window_->frameGeometry() == outer_) return;
    // resize takes the client size but move the frame's corner: an outer 800x600 with a frame of
    // 10x30 in all is resized to 790x570.
    window_->resize(outer_.size() - extra);
    window_->move(outer_.topLeft());
  }
  QPointer<QWidget> window_;
  QRect outer_;
};

}  // namespace

WinRect GetWindowRect(const QWidget* window) {
  QRect outer = window->frameGeometry();
  if (window->isMinimized() && window->normalGeometry().isValid()) {
    QRect normal = window->normalGeometry();
    QSize extra = FrameExtra(window);
    // normalGeometry has no frame, so the corner moves out by the left and top borders: 100,80
    // with borders of 5 and 25 gives 95,55.
    outer = QRect(normal.topLeft() - QPoint(window->geometry().x() - outer.x(),
                                            window->geometry().y() - outer.y()),
                  normal.size() + extra);
  }
  // QRect::right() is left + width - 1, so the edges are added up here instead.
  return {outer.x(), outer.y(), outer.x() + outer.width(), outer.y() + outer.height()};
}

void MoveWindow(QWidget* window, int x, int y, int width, int height) {
  QRect outer(x, y, width, height);
  QSize extra = window->isVisible() ? FrameExtra(window) : QSize(0, 0);
  QSize inner = outer.size() - extra;
  window->resize(inner.expandedTo(QSize(1, 1)));
  window->move(x, y);
  if (!window->isVisible()) {
    for (QObject* child : window->children()) {
      // A helper already waiting gets the new rectangle, so repeated moves before the show leave
      // one helper and the last call wins.
      if (auto* pending = dynamic_cast<ReapplyOnShow*>(child)) {
        pending->Set(outer);
        return;
      }
    }
    new ReapplyOnShow(window, outer);
  }
}

QSize ScreenSize(const QWidget* window) {
  QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize(640, 480);
}

}  // namespace ui
