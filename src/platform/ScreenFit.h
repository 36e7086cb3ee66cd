// Windows kept within the free area of their screen (the screen less its
// panels and docks), the desktop's frame included, and sized to their text.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QStringList>

class QPlainTextEdit;
class QScrollArea;
class QWidget;

// The frame rectangle that frame becomes within area: no larger than the
// area, moved inside it by the least distance. A frame inside stays as it is.
QRect FrameWithinArea(const QRect& frame, const QRect& area);

// The desktop's frame around window: its own once the desktop has framed it,
// before that the one last measured on another window (or a title bar's
// worth, before any).
QMargins WindowFrameMargins(const QWidget* window);

// A window's part of showing: its size (and minimum size) no larger than the
// free area less the frame, and, once it has a place, its frame moved inside
// the area. A window is fitted again when the desktop moves it just after it
// shows, placing and framing it. Call it at the end of the window's
// showEvent, after the window has sized itself.
void FitWindowIntoScreen(QWidget* window);

// Puts a window that has not yet been shown with its frame centred in the
// free area of its screen.
void CentreWindowOnScreen(QWidget* window);

// The size of a plain-text box that shows lines whole, without scroll bars,
// in the box's font.
QSize PlainTextSize(const QPlainTextEdit* box, const QStringList& lines);

// Sizes a text window (its box below its buttons, filling the rest) so that
// the box shows its lines whole; where the screen is too small for that, the
// box keeps room for the scroll bar across it, so no line hides behind it.
// At least minWidth wide (its buttons).
void SizeTextWindowToLines(QWidget* window, const QPlainTextEdit* box, int minWidth);

// A borderless scroll area around page that sizes the page to its view, down
// to the page's minimum size; below it, scroll bars. Only the mouse scrolls:
// keys stay with the window (the main window's arrow keys step the design).
QScrollArea* NewPageScrollArea(QWidget* page, QWidget* parent);

// Moves the window's controls onto a page in such a scroll area, which fills
// the window. The page keeps at least the size the controls were laid out for,
// so a window the screen makes smaller shows scroll bars instead of cutting
// controls off; a larger window widens the page with it.
QScrollArea* PutControlsOnScrollPage(QWidget* window, const QSize& laidOutFor);
