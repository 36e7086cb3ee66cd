/*
 * Keeps the state of small controls and turns edit-box text into numbers. A read goes through the
 * entry rules, then ApplyEntryRead reports a correction to the shared sink, rewrites the box and
 * colours it through SetBoxColour, which stores the colour as a property for BoxColour to read
 * back. TUpDown drives its repeat from one timer and held_, which press, release, disabling and
 * the timer itself all change. TImage paints one of two pictures and fills the rest from an
 * ancestor's background.
 */
#include "platform/Controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <climits>

#include "core/EntryRules.h"
#include "core/Formatfunctions.h"
#include "platform/Dialogs.h"

namespace {
const char* const BOX_COLOUR_PROPERTY = "veltraneBoxColour";
// Empty until SetEntryCorrectionSink is called, and ReportEntryCorrection then does nothing. The
// sink is shared by the whole process, so setting a new one replaces the old.
std::function<void(const TEntryCorrection&)> g_correctionSink;
}  // namespace

void SetBoxColour(QWidget* box, TBoxColour colour) {
  if (!box) return;
  QPalette pal = box->palette();
  // A default-constructed palette is the application's, so the Window colour comes from there and
  // not from the box, whose own Base may still be silver or yellow.
  QColor base = QPalette().color(QPalette::Base);
  if (colour == TBoxColour::Silver) base = QColor(SILVER_RGB);
  if (colour == TBoxColour::Yellow) base = QColor(YELLOW_RGB);
  // Every pass colours every box: a box already in its colour is left alone,
  // as a new palette relays its style and its property sends an event.
  const QVariant shown = box->property(BOX_COLOUR_PROPERTY);
  // The property alone is not enough, because someone else may have replaced the palette since.
  // The box counts as unchanged only if all three colour groups have Base set explicitly to the
  // wanted colour.
  bool same = shown.isValid() && shown.toInt() == static_cast<int>(colour);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    same =
        same && pal.isBrushSet(group, QPalette::Base) && pal.color(group, QPalette::Base) == base;
  if (same) return;
  // Without a group argument setColor writes Active, Inactive and Disabled together, which is what
  // the check above looks for on the next pass.
  pal.setColor(QPalette::Base, base);
  box->setPalette(pal);
  box->setProperty(BOX_COLOUR_PROPERTY, static_cast<int>(colour));
}

TBoxColour BoxColour(const QWidget* box) {
  if (!box) return TBoxColour::Window;
  QVariant v = box->property(BOX_COLOUR_PROPERTY);
  return v.isValid() ? static_cast<TBoxColour>(v.toInt()) : TBoxColour::Window;
}

namespace {
// Text boxes paint their Base colour; panels and buttons their Window colour.
bool PaintsBase(const QWidget* w) {
  // The test goes by class name and accepts derived classes too. Setter and getter both use it, so
  // a colour is read from the role it was written to.
  return w->inherits("QLineEdit") || w->inherits("QAbstractScrollArea");
}
}  // namespace

void SetBackgroundColour(QWidget* w, const QColor& colour) {
  if (!w) return;
  QPalette pal = w->palette();
  pal.setColor(PaintsBase(w) ? QPalette::Base : QPalette::Window, colour);
  w->setPalette(pal);
  // A plain widget does not paint its Window colour unless this flag is set. TImage::paintEvent
  // also looks for the flag when it searches for the background beneath it.
  w->setAutoFillBackground(true);
}

QColor BackgroundColour(const QWidget* w) {
  if (!w) return QColor();
  return w->palette().color(PaintsBase(w) ? QPalette::Base : QPalette::Window);
}

void SetTextColour(QWidget* w, const QColor& colour) {
  if (!w) return;
  QPalette pal = w->palette();
  // Only the enabled groups: a disabled caption keeps the style's grey, so
  // "Sq Pulse" in worst-case mode looks as unavailable as it is.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    // Different controls draw their caption with different roles, so all three are set. TextColour
    // can then read back WindowText alone, whatever kind of control it is given.
    pal.setColor(group, QPalette::WindowText, colour);
    pal.setColor(group, QPalette::ButtonText, colour);
    pal.setColor(group, QPalette::Text, colour);
  }
  w->setPalette(pal);
}

QColor TextColour(const QWidget* w) {
  return w ? w->palette().color(QPalette::Active, QPalette::WindowText) : QColor();
}

void SetCheckedQuietly(QAbstractButton* button, bool checked) {
  if (!button) return;
  // setChecked never emits clicked; blocking also keeps toggled quiet. The
  // exclusive group still clears the other radio buttons.
  QSignalBlocker block(button);
  button->setChecked(checked);
}

void CheckRadioButtonByName(QWidget* owner, const QString& name, bool checked) {
  if (!owner || name.isEmpty()) return;
  QObject* found = owner->findChild<QObject*>(name);
  // findChild searches descendants only, so the owner itself is compared separately, and it wins
  // over a child of the same name.
  if (owner->objectName() == name) found = owner;
  // The cast gives null both for a name not found and for another kind of control, so one test
  // covers both.
  if (auto* radio = qobject_cast<QRadioButton*>(found)) SetCheckedQuietly(radio, checked);
}

namespace {

// The box read under its entry rule, then corrected and coloured.
template <typename T>
T ApplyEntryRead(QLineEdit* box, const TEntryRead<T>& r, const std::string& minText,
                 const std::string& maxText, const char* badArgumentText) {
  if (r.BadRange) ShowMessageBox(badArgumentText);
  // The correction is built while the box still holds what the user typed. After setText below,
  // the rejected text would be gone.
  if (auto c = RangeCorrectionOf(StdText(box->objectName()), StdText(box->text()), r, minText,
                                 maxText)) {
    ReportEntryCorrection(*c);
  }
  if (r.Silver) box->setText(QString::fromStdString(r.Text));
  // A valid read also puts the window colour back, which clears a silver or yellow left by an
  // earlier pass.
  SetBoxColour(box, r.Silver ? TBoxColour::Silver : TBoxColour::Window);
  return r.Value;
}

}  // namespace

double EditBoxToDouble(QLineEdit* box, const std::string& minText, const std::string& defText,
                       const std::string& maxText) {
  return ApplyEntryRead(box, ReadEntryDouble(box->text().toStdString(), minText, defText, maxText),
                        minText, maxText, "Invalid String Argument in EditBoxToDouble function.");
}

int EditBoxToInt(QLineEdit* box, const std::string& minText, const std::string& defText,
                 const std::string& maxText) {
  return ApplyEntryRead(box, ReadEntryInt(box->text().toStdString(), minText, defText, maxText),
                        minText, maxText, "Invalid String Argument in EditBoxToInt function.");
}

void SetEntryCorrectionSink(std::function<void(const TEntryCorrection&)> sink) {
  g_correctionSink = std::move(sink);
}

void ReportEntryCorrection(const TEntryCorrection& c) {
  if (g_correctionSink) g_correctionSink(c);
}

QFont DesktopWindowFont() {
  QFont f;
  f.setFamilies({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"});
  // The size is in pixels, like the fixed geometry given to MakeLabel and MakeBox, so text and
  // boxes do not drift apart when the screen's dots per inch change.
  f.setPixelSize(11);
  return f;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                  int h) {
  // The parent owns the label and deletes it, so callers need not keep the pointer.
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  return l;
}

QLineEdit* MakeBox(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                   int h) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  e->setGeometry(x, y, w, h);
  return e;
}

// ----- TUpDown -----

TUpDown::TUpDown(QWidget* parent) : QWidget(parent), repeat_(new QTimer(this)) {
  // Clicking an arrow must not take the keyboard focus from the control that has it, such as an
  // edit box being stepped.
  setFocusPolicy(Qt::NoFocus);
  setFixedWidth(16);
  connect(repeat_, &QTimer::timeout, this, [this] {
    // A message box raised by the pass takes the mouse release; without this
    // check the arrow would go on stepping under the box, one box per step.
    if (held_ < 0 || QApplication::activeModalWidget()) {
      repeat_->stop();
      held_ = -1;
      update();
      return;
    }
    // The first timeout comes 400 ms after the press, and later ones every 80 ms. An arrow held
    // for one second steps at 0, 400, 480 and so on up to 960 ms, nine steps in all.
    repeat_->setInterval(80);
    Press(held_ == 0 ? TUpDownDirection::Up : TUpDownDirection::Down);
  });
}

void TUpDown::Press(TUpDownDirection direction) {
  if (isEnabled()) emit Click(direction);
}

void TUpDown::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The lower button takes the odd pixel: with a height of 21, half is 10, so the upper one is 10
  // high and the lower one 11.
  const int h = height(), w = width(), half = h / 2;
  QColor face = palette().color(QPalette::Button);
  QColor edge = palette().color(QPalette::Mid);
  QColor arrow = isEnabled() ? palette().color(QPalette::ButtonText)
                             : palette().color(QPalette::Disabled, QPalette::ButtonText);
  for (int i = 0; i < 2; ++i) {
    QRect r(0, i == 0 ? 0 : half, w, i == 0 ? half : h - half);
    p.fillRect(r, held_ == i ? face.darker(115) : face);
    p.setPen(edge);
    // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, so it is
    // shrunk by one to keep the frame inside its button.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const int cx = w / 2, cy = r.center().y();
    QPainterPath tri;
    if (i == 0) {
      tri.moveTo(cx - 4, cy + 2);
      tri.lineTo(cx + 4, cy + 2);
      tri.lineTo(cx, cy - 2);
    } else {
      tri.moveTo(cx - 4, cy - 2);
      tri.lineTo(cx + 4, cy - 2);
      tri.lineTo(cx, cy + 2);
    }
    tri.closeSubpath();
    p.fillPath(tri, arrow);
  }
}

void TUpDown::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !isEnabled()) return;
  // The split is made in floating point, and the exact middle belongs to the lower arrow: with a
  // height of 21, y = 10.4 is up and 10.5 is down.
  held_ = e->position().y() < height() / 2.0 ? 0 : 1;
  update();
  // The timer runs before Click is emitted, so a handler that disables the control also stops the
  // repeat through changeEvent.
  repeat_->start(400);
  Press(held_ == 0 ? TUpDownDirection::Up : TUpDownDirection::Down);
}

void TUpDown::mouseReleaseEvent(QMouseEvent*) {
  repeat_->stop();
  held_ = -1;
  update();
}

void TUpDown::changeEvent(QEvent* e) {
  if (e->type() == QEvent::EnabledChange) {
    if (!isEnabled()) {
      // A disabled widget gets no mouse release, so the hold has to end here or the arrow would
      // stay drawn as pressed.
      repeat_->stop();
      held_ = -1;
    }
    update();
  }
  QWidget::changeEvent(e);
}

// ----- TImage -----

TImage::TImage(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt sends move events only while a mouse button is down, and MouseMove would
  // miss plain hovering.
  setMouseTracking(true);
  // The picture covers the control, so what lies under it is not painted
  // first; paintEvent fills what the picture leaves.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::SetPicture(const QImage& image) {
  Picture = image;
  update();
}

void TImage::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  QRect covered;
  if (!ScreenPicture.isNull() && ScreenPicture.devicePixelRatio() == devicePixelRatioF()) {
    p.drawImage(0, 0, ScreenPicture);
    // The covered area is in widget units, not image pixels: an image of 1600 by 1200 at ratio 2
    // covers 800 by 600.
    covered = QRect(QPoint(0, 0), ScreenPicture.deviceIndependentSize().toSize());
  } else if (!Picture.isNull()) {
    p.drawImage(0, 0, Picture);
    covered = QRect(QPoint(0, 0), Picture.deviceIndependentSize().toSize());
  }
  // Beyond the picture (before the first plot): the background of the
  // control underneath, as a see-through control would show it.
  const QRegion rest = e->region() - covered;
  // With a picture that fills the exposed region there is nothing left to paint, and the search
  // through the parents is skipped.
  if (rest.isEmpty()) return;
  const QWidget* under = parentWidget();
  while (under && !under->autoFillBackground() && !under->isWindow()) under = under->parentWidget();
  // With no ancestor the brush is a default one, which paints nothing.
  const QBrush background = under ? under->palette().brush(under->backgroundRole()) : QBrush();
  for (const QRect& r : rest) p.fillRect(r, background);
}

void TImage::mouseMoveEvent(QMouseEvent* e) {
  QPoint pos = e->position().toPoint();
  emit MouseMove(e->modifiers(), pos.x(), pos.y());
}

void TImage::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  emit MouseMove(Qt::NoModifier, -1, -1);
}
