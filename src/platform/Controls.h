// Small control operations the windows share: box colours, quiet checks,
// reading edit boxes against their ranges, the up-down control and the image
// control that holds the plot.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/QtText.h"

class QAbstractButton;
class QLabel;
struct TEntryCorrection;

// Box colours the program uses: the system window colour, silver for a
// corrected entry, yellow for a hint on the C1 box.
enum class TBoxColour { Window, Silver, Yellow };
inline constexpr QRgb SILVER_RGB = 0xC0C0C0;
inline constexpr QRgb YELLOW_RGB = 0xFFFF00;

void SetBoxColour(QWidget* box, TBoxColour colour);
TBoxColour BoxColour(const QWidget* box);
// Any background colour (panels, memo), kept readable for tests.
void SetBackgroundColour(QWidget* w, const QColor& colour);
QColor BackgroundColour(const QWidget* w);
// Caption colour of a check box or label.
void SetTextColour(QWidget* w, const QColor& colour);
QColor TextColour(const QWidget* w);

// Sets a check box's or radio button's state without running its click
// handler; the other radio buttons of its group clear as usual.
void SetCheckedQuietly(QAbstractButton* button, bool checked);
// Finds a radio button among owner's children by its object name and sets it
// quietly; an unknown name or another kind of control does nothing.
void CheckRadioButtonByName(QWidget* owner, const QString& name, bool checked);

// Reads the box against min/default/max texts: a non-number becomes the
// default, an out-of-range entry the limit, and the box turns silver. A valid
// entry keeps the user's own text and the window colour.
double EditBoxToDouble(QLineEdit* box, const std::string& minText, const std::string& defText,
                       const std::string& maxText);
int EditBoxToInt(QLineEdit* box, const std::string& minText, const std::string& defText,
                 const std::string& maxText);

// Every corrected entry of every window goes to one sink: batch mode, where no
// one sees a silver box, says each one; the window sets none. The two readers
// above report theirs; the main window reports those of the design pass.
void SetEntryCorrectionSink(std::function<void(const TEntryCorrection&)> sink);
void ReportEntryCorrection(const TEntryCorrection& c);

// The windows' default font: "MS Sans Serif" at 11 pixels, Liberation Sans here.
QFont DesktopWindowFont();
// A named label or edit box at a fixed place in its parent.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                  int h = 15);
QLineEdit* MakeBox(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                   int h = 21);

enum class TUpDownDirection { Up, Down };

// Two arrow buttons stacked; a press emits Click with the direction, and an
// arrow held down repeats.
class TUpDown : public QWidget {
  Q_OBJECT
 public:
  explicit TUpDown(QWidget* parent = nullptr);
  // As if the user pressed one of the arrows.
  void Press(TUpDownDirection direction);

 signals:
  void Click(TUpDownDirection direction);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  class QTimer* repeat_ = nullptr;
  int held_ = -1;  // 0 up, 1 down, -1 none
};

// The image control of the plot: shows Picture at its top-left corner and
// reports mouse movement in image coordinates. Leaving the image, onto a
// control above it or out of the window, is reported as a move to (-1, -1),
// outside any plot, so a read-out of the last position does not stay behind.
class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent = nullptr);
  QImage Picture;
  // The same plot drawn at the screen's pixel ratio, shown instead of
  // Picture when its ratio is the widget's; Picture stays at ratio 1 for the
  // exports and the read-out.
  QImage ScreenPicture;
  void SetPicture(const QImage& image);

 signals:
  void MouseMove(Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
};
