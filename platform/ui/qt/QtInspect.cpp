// Inspection of the Qt widgets behind controls and synthetic user input to them.
#include "platform/ui/qt/QtInspect.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/ui/Forms.h"
#include "platform/ui/qt/QtPeers.h"

namespace kwui::qt {

namespace {

QWidget* W(const TControl* control) {
  return control != nullptr ? WidgetOf(control->Peer()) : nullptr;
}

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

void SendButton(QWidget* w, QEvent::Type type, QPointF local) {
  QPointF global = w->mapToGlobal(local);
  // Qt expects the buttons held after the event: the left one on a press, none on a release. The
  // event is sent, not posted, so its handlers have finished when this returns.
  QMouseEvent e(type, local, global, Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

std::string RoleText(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Window: return "window";
    case QAccessible::Pane: return "pane";
    case QAccessible::Button: return "button";
    case QAccessible::StaticText: return "label";
    case QAccessible::Link: return "link";
    case QAccessible::Notification: return "notification";
    case QAccessible::EditableText: return "text";
    default: return "other";
  }
}

void InspectAccessible(QWidget* w, WidgetState& s) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  // Without an accessible interface the fields keep the values the caller's fresh WidgetState had.
  if (a == nullptr) return;
  s.accessibleRole = RoleText(a->role());
  s.accessibleName = Utf8(a->text(QAccessible::Name));
  s.accessibleDescription = Utf8(a->text(QAccessible::Description));
  s.accessibleInvisible = a->state().invisible;
  if (QAccessibleActionInterface* actions = a->actionInterface()) {
    for (const QString& name : actions->actionNames()) s.accessibleActions.push_back(Utf8(name));
  }
  for (int i = 0; i < a->childCount(); ++i) {
    // A null child is skipped, so the list can be shorter than childCount().
    if (QAccessibleInterface* c = a->child(i))
      s.accessibleChildren.push_back(Utf8(c->text(QAccessible::Name)));
  }
}

// Visits control and every control below it.
void ForEachControl(TControl* control, const std::function<void(TControl*)>& visit) {
  // The parent is visited before its children, which are then fetched by index; visit must
  // therefore not add or remove controls.
  visit(control);
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    for (int i = 0; i < win->ControlCount(); ++i) ForEachControl(win->Controls(i), visit);
  }
}

// Relative luminance and contrast ratio as WCAG 2 defines them.
double Luminance(QRgb c) {
  // Turns a colour byte into linear light. A value of 10 gives 0.0392 and takes the straight part;
  // 11 gives 0.0431 and takes the power curve; 255 gives 1.
  auto channel = [](int v) {
    double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
double Contrast(QRgb a, QRgb b) {
  double la = Luminance(a);
  double lb = Luminance(b);
  // The order of the colours does not matter. White against black gives 1.05 / 0.05 = 21, and
  // equal colours give 1, the lowest possible result.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

WidgetState Inspect(const TControl* control) {
  WidgetState s;
  QWidget* w = W(control);
  if (w == nullptr) return s;
  s.exists = true;
  s.visible = w->isVisible();
  // The two are not opposites: a child that was not itself hidden, inside a window not yet shown,
  // is neither visible nor hidden.
  s.hidden = w->isHidden();
  QRect g = w->geometry();
  s.geometry = TRect{g.x(), g.y(), g.width(), g.height()};
  if (auto* label = qobject_cast<QLabel*>(w)) {
    s.text = Utf8(label->text());
    s.wordWrap = label->wordWrap();
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    s.text = Utf8(button->text());
    s.hasIcon = !button->icon().isNull();
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
    s.text = Utf8(memo->toPlainText());
    s.wordWrap = memo->lineWrapMode() != QPlainTextEdit::NoWrap;
  }
  s.windowTitle = Utf8(w->windowTitle());
  // QFontInfo reports the family really used after substitution, while font() reports the one
  // asked for; comparing the two fields shows a fall-back.
  QFontInfo info(w->font());
  s.fontFamily = Utf8(info.family());
  s.fontAsked = Utf8(w->font().family());
  s.fontPixelSize = w->font().pixelSize();
  s.bold = w->font().bold();
  s.italic = w->font().italic();
  s.underline = w->font().underline();
  s.skinSection = Utf8(w->property("skinSection").toString());
  s.takesFocus = (w->focusPolicy() & Qt::TabFocus) != 0;
  Qt::WindowFlags f = w->windowFlags();
  s.minimizeButton = (f & Qt::WindowMinimizeButtonHint) != 0;
  s.maximizeButton = (f & Qt::WindowMaximizeButtonHint) != 0;
  s.closeButton = (f & Qt::WindowCloseButtonHint) != 0;
  // A window remembers its focus widget while inactive, so this can be true when the widget has no
  // keyboard focus at the moment.
  s.focused = w->window()->focusWidget() == w;
  if (w->isWindow()) {
    for (const QSize& size : w->windowIcon().availableSizes()) {
      if (size.width() == size.height()) s.iconSizes.push_back(size.width());
    }
    std::sort(s.iconSizes.begin(), s.iconSizes.end());
  }
  s.pointingHand = w->cursor().shape() == Qt::PointingHandCursor;
  InspectAccessible(w, s);
  return s;
}

bool Activate(TForm* form) {
  QWidget* w = W(form);
  if (w == nullptr) return false;
  w->activateWindow();
  // One pass over the pending events lets the activation arrive; if the window system answers
  // later, the result is false.
  QCoreApplication::processEvents();
  return QApplication::activeWindow() == w;
}

bool SimulateKey(TForm* form, int key, bool shift) {
  QWidget* window = W(form);
  if (window == nullptr) return false;
  // With no focus widget the key goes to the window itself, so keys the form handles still work.
  QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
  Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
  // Only the space carries text; other keys arrive as bare key codes, so a letter sent this way
  // types nothing into a text box.
  QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
  // Handling the press may delete the target, for example by closing its form. The QPointer then
  // turns null and the release is not sent.
  QPointer<QWidget> guard(target);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  if (guard) {
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
  }
  QCoreApplication::processEvents();
  return true;
}

TControl* FocusedControl(TForm* form) {
  QWidget* window = W(form);
  if (window == nullptr || window->focusWidget() == nullptr) return nullptr;
  TControl* found = nullptr;
  // Controls are matched by widget, so the result is null when the focus lies on a widget that
  // belongs to no control of the form.
  ForEachControl(form, [&](TControl* c) {
    if (W(c) == window->focusWidget()) found = c;
  });
  return found;
}

bool AccessiblePress(TControl* control) {
  QWidget* w = W(control);
  QAccessibleInterface* a = w != nullptr ? QAccessible::queryAccessibleInterface(w) : nullptr;
  QAccessibleActionInterface* actions = a != nullptr ? a->actionInterface() : nullptr;
  // The action must be on offer, not merely callable: a widget without a press action gives false
  // and nothing is done.
  if (actions == nullptr ||
      !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
    return false;
  actions->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  return true;
}

bool BusyCursorShown() {
  // This looks at the application-wide override cursor, the one QtBackend::SetBusyCursor sets, and
  // not at the cursor of a single widget.
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// Renders the control without and with the focus and compares the pictures along the four edges. A
// result of 0 means it could not be measured, 1 that some edge did not change, and more is the
// contrast of the weakest edge. The control keeps the focus after a complete measurement.
double FocusRingContrast(TControl* control) {
  QWidget* w = W(control);
  // Below four pixels the two-pixel bands of opposite edges would overlap.
  if (w == nullptr || (w->focusPolicy() & Qt::TabFocus) == 0 || w->width() < 4 || w->height() < 4)
    return 0;
  // Activation first: an activated window gives the focus to its first control by itself.
  w->window()->activateWindow();
  QCoreApplication::processEvents();
  w->clearFocus();
  // If the focus cannot be removed, the first picture would already show the ring and the
  // comparison would find no difference.
  if (w->hasFocus()) return 0;
  QImage off = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  w->setFocus(Qt::TabFocusReason);
  if (!w->hasFocus()) return 0;
  QImage on = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Pixels are compared by position, so both pictures must have the same size.
  if (on.size() != off.size()) return 0;
  // Each edge two pixels deep (where a ring of one or two pixels is drawn): at each place along
  // it the larger contrast of the two, and of those the one that three quarters of the edge
  // reach, so that a ring broken only at its corners still counts.
  auto edgeContrast = [&](bool across, int fixed0, int fixed1) {
    std::vector<double> along;
    int length = across ? on.width() : on.height();
    for (int i = 0; i < length; ++i) {
      // Starts at 1, the contrast of equal colours, so an unchanged place counts as 1.
      double best = 1;
      for (int d : {fixed0, fixed1}) {
        QPoint p = across ? QPoint(i, d) : QPoint(d, i);
        best = std::max(best, Contrast(on.pixel(p), off.pixel(p)));
      }
      along.push_back(best);
    }
    std::sort(along.begin(), along.end());
    // In ascending order, the value a quarter of the way up is reached by the rest: of 100 places,
    // index 25 has 75 values at or above it.
    return along[along.size() / 4];
  };
  int width = on.width();
  int height = on.height();
  // The smallest of the four edges counts, so a ring missing on one side is not hidden by three
  // strong ones.
  return std::min({edgeContrast(true, 0, 1), edgeContrast(true, height - 2, height - 1),
                   edgeContrast(false, 0, 1), edgeContrast(false, width - 2, width - 1)});
}

bool SaveRender(const TControl* control, const std::string& path) {
  QWidget* w = W(control);
  if (w == nullptr) return false;
  // The format is fixed, so a PNG is written whatever ending the path has. False also reports a
  // failed write.
  return w->grab().save(QString::fromUtf8(path.c_str()), "PNG");
}

bool SimulateClick(TControl* control) {
  QWidget* w = W(control);
  if (w == nullptr) return false;
  QPointF middle(w->width() / 2.0, w->height() / 2.0);
  QPointer<QWidget> guard(w);
  SendButton(w, QEvent::MouseButtonPress, middle);
  // A handler of the press may have deleted the widget, and the release then has no receiver. The
  // result is still true, because the click was begun.
  if (guard) SendButton(w, QEvent::MouseButtonRelease, middle);
  return true;
}

bool SimulateCloseBox(TForm* form) {
  QWidget* w = W(form);
  if (w == nullptr) return false;
  QCloseEvent e;
  // The event goes straight to the widget's handler without QWidget::close(), so what follows is
  // up to that handler. The widget is not touched afterwards, since it may be gone.
  QApplication::sendEvent(w, &e);
  return true;
}

bool SimulateResize(TForm* form, int clientWidth, int clientHeight) {
  QWidget* w = W(form);
  if (w == nullptr) return false;
  w->resize(clientWidth, clientHeight);
  if (!w->isVisible()) {
    // A hidden window gets its resize event when shown; send it now, as a shown one would.
    QResizeEvent e(QSize(clientWidth, clientHeight), w->size());
    QApplication::sendEvent(w, &e);
  }
  // Lets work that the resize has queued, such as repaints, finish before the caller looks at the
  // result.
  QCoreApplication::processEvents();
  return true;
}

bool RendersAllGlyphs(const TControl* control) {
  QWidget* w = W(control);
  if (w == nullptr) return false;
  QString text;
  if (auto* label = qobject_cast<QLabel*>(w))
    text = label->text();
  else if (auto* button = qobject_cast<QAbstractButton*>(w))
    text = button->text();
  else
    text = w->windowTitle();
  // A line break is not a character to draw, so it is taken out before glyphs are checked.
  text.remove(QLatin1Char('\n'));
  if (text.isEmpty()) return true;
  // Lay the text out as the widget would; every glyph run names the font it came from, and a
  // character no font has comes out as glyph index 0.
  QTextLayout layout(text, w->font());
  layout.beginLayout();
  // Lines are created until the text is used up; stopping after the first could leave later
  // characters unchecked.
  while (layout.createLine().isValid()) {}
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    for (quint32 index : run.glyphIndexes()) {
      if (index == 0) return false;
    }
  }
  return true;
}

}  // namespace kwui::qt
