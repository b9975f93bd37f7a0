// Inspection of the Qt widgets behind controls and synthetic user input to them.
#include "platform/ui/qt/QtInspect.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTextLayout>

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
  QMouseEvent e(type, local, global, Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

WidgetState Inspect(const TControl* control) {
  WidgetState s;
  QWidget* w = W(control);
  if (w == nullptr) return s;
  s.exists = true;
  s.visible = w->isVisible();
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
  return s;
}

bool SimulateClick(TControl* control) {
  QWidget* w = W(control);
  if (w == nullptr) return false;
  QPointF middle(w->width() / 2.0, w->height() / 2.0);
  QPointer<QWidget> guard(w);
  SendButton(w, QEvent::MouseButtonPress, middle);
  if (guard) SendButton(w, QEvent::MouseButtonRelease, middle);
  return true;
}

bool SimulateCloseBox(TForm* form) {
  QWidget* w = W(form);
  if (w == nullptr) return false;
  QCloseEvent e;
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
  text.remove(QLatin1Char('\n'));
  if (text.isEmpty()) return true;
  // Lay the text out as the widget would; every glyph run names the font it came from, and a
  // character no font has comes out as glyph index 0.
  QTextLayout layout(text, w->font());
  layout.beginLayout();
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
