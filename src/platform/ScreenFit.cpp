#include "platform/ScreenFit.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// Until a window has been framed: a title bar and thin borders.
QMargins g_lastFrame(4, 32, 4, 4);

// A window is fitted again when the desktop moves it this soon after it
// shows (placing and framing it); a later move is the user's, and stays.
constexpr int PLACEMENT_WAIT_MS = 2000;
constexpr const char* PLACEMENT_WATCH = "PlacementWatch";

QSize FrameSize(const QMargins& m) { return {m.left() + m.right(), m.top() + m.bottom()}; }

// The largest size of w's client area on its screen.
QSize RoomOnScreen(const QWidget* w) {
  const QScreen* screen = w->screen();
  if (!screen) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  const QSize room = screen->availableGeometry().size() - FrameSize(WindowFrameMargins(w));
  return room.expandedTo(QSize(1, 1));
}

// Size, minimum and, with clampPlace, the place.
void FitNow(QWidget* w, bool clampPlace) {
  QScreen* screen = w->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = WindowFrameMargins(w);
  const QSize room = RoomOnScreen(w);
  if (w->minimumWidth() > room.width() || w->minimumHeight() > room.height()) {
    w->setMinimumSize(w->minimumSize().boundedTo(room));
  }
  const QSize size = w->size().boundedTo(room);
  if (size != w->size()) w->resize(size);
  if (!clampPlace) return;
  const QRect outer(w->pos(), size + FrameSize(frame));
  QPoint inside = FrameWithinArea(outer, area).topLeft();
  if (inside == outer.topLeft()) return;
  // Until the desktop has framed a window that shows, a move places its
  // client area, and the desktop puts the frame around that.
  const QWindow* handle = w->windowHandle();
  if (handle && handle->frameMargins().isNull()) inside += QPoint(frame.left(), frame.top());
  w->move(inside);
}

// Fits its window again when the desktop moves it soon after a showing: that
// is the desktop placing and framing it. The program's own moves while it
// shows come before the watch starts.
class TPlacementWatch : public QObject {
 public:
  explicit TPlacementWatch(QWidget* window) : QObject(window), window_(window) {
    setObjectName(PLACEMENT_WATCH);
    window->installEventFilter(this);
  }
  void Arm() {
    ++showing_;
    const int showing = showing_;
    QPointer<TPlacementWatch> self(this);
    QTimer::singleShot(0, this, [self, showing] {
      if (self && self->showing_ == showing) self->armed_ = true;
    });
    QTimer::singleShot(PLACEMENT_WAIT_MS, this, [self, showing] {
      if (self && self->showing_ == showing) self->armed_ = false;
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (armed_ && watched == window_ && e->type() == QEvent::Move && window_->isVisible()) {
      FitNow(window_, true);
    }
    return false;
  }

 private:
  QWidget* window_;
  bool armed_ = false;
  int showing_ = 0;
};

class TPageScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

 protected:
  void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
};

}  // namespace

QRect FrameWithinArea(const QRect& frame, const QRect& area) {
  const QSize size = frame.size().boundedTo(area.size());
  const int x = std::clamp(frame.x(), area.left(), area.left() + area.width() - size.width());
  const int y = std::clamp(frame.y(), area.top(), area.top() + area.height() - size.height());
  return {QPoint(x, y), size};
}

QMargins WindowFrameMargins(const QWidget* window) {
  if (const QWindow* handle = window->windowHandle()) {
    const QMargins m = handle->frameMargins();
    if (!m.isNull()) {
      g_lastFrame = m;
      return m;
    }
  }
  return g_lastFrame;
}

void FitWindowIntoScreen(QWidget* window) {
  if (!window || !window->isWindow()) return;
  // A window placed by the program has its place now; one the desktop places
  // gets it when the desktop moves it there.
  FitNow(window, window->testAttribute(Qt::WA_Moved));
  // Found by name: the watch has no meta-object of its own to be found by type.
  QObject* found = window->findChild<QObject*>(PLACEMENT_WATCH, Qt::FindDirectChildrenOnly);
  auto* watch = found ? static_cast<TPlacementWatch*>(found) : new TPlacementWatch(window);
  watch->Arm();
}

void CentreWindowOnScreen(QWidget* window) {
  QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = WindowFrameMargins(window);
  const QSize outer = window->size() + FrameSize(frame);
  window->move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

QSize PlainTextSize(const QPlainTextEdit* box, const QStringList& lines) {
  const QFontMetrics fm(box->font());
  int width = 0;
  for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
  const int margin = static_cast<int>(std::ceil(box->document()->documentMargin()));
  const int frame = 2 * box->frameWidth();
  // The caret's width and a pixel of rounding beside the widest line.
  return {width + 2 * margin + frame + box->cursorWidth() + 2,
          static_cast<int>(std::max<qsizetype>(lines.size(), 1)) * fm.lineSpacing() + 2 * margin +
              frame + 2};
}

void SizeTextWindowToLines(QWidget* window, const QPlainTextEdit* box, int minWidth) {
  const QSize text = PlainTextSize(box, box->toPlainText().split('\n'));
  QSize size(std::max(text.width(), minWidth), box->y() + text.height());
  const QSize room = RoomOnScreen(window);
  // Room for the bar across: a box that would just fit can otherwise settle
  // with both bars, each taking the room the other needs.
  const int across = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box);
  size.rheight() += across;
  if (size.height() > room.height()) size.rwidth() += across;
  window->resize(size);
}

QScrollArea* NewPageScrollArea(QWidget* page, QWidget* parent) {
  auto* area = new TPageScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidgetResizable(true);
  area->setWidget(page);
  return area;
}

QScrollArea* PutControlsOnScrollPage(QWidget* window, const QSize& laidOutFor) {
  auto* page = new QWidget;
  page->setObjectName(window->objectName() + "Page");
  page->setMinimumSize(laidOutFor);
  page->setPalette(window->palette());
  // A control keeps its place and its explicit hiding on the page.
  for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->isWindow()) continue;
    const QRect at = control->geometry();
    control->setParent(page);
    control->setGeometry(at);
  }
  QScrollArea* area = NewPageScrollArea(page, window);
  area->setObjectName(window->objectName() + "Scroll");
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area);
  return area;
}
