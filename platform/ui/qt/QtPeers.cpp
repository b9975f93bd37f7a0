// The Qt widgets behind the controls: creation by kind, property mirroring, user input back to
// the control's sink, text measurement, and the Qt timer behind TTimer.
#include "platform/ui/qt/QtPeers.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include <climits>
#include <set>

namespace kwui::qt {

namespace {

// The sink a widget reports to; cleared by the peer before the widget goes.
struct SinkHolder {
  ControlSink* sink = nullptr;
};

class FormWidget final : public QWidget, public SinkHolder {
 public:
  FormWidget() { setAttribute(Qt::WA_StyledBackground); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The form decides whether and how it closes; the window stays until it is deleted.
    event->ignore();
    if (sink) sink->PeerCloseRequested();
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (sink) sink->PeerClientResized(event->size().width(), event->size().height());
  }
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    ReportFrame();
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    ReportFrame();
  }
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (sink) sink->PeerPainted();
  }

 private:
  void ReportFrame() {
    if (!sink) return;
    QRect f = frameGeometry();
    sink->PeerFrameChanged(TRect{f.x(), f.y(), f.width(), f.height()});
  }
};

class PanelWidget final : public QFrame, public SinkHolder {
 public:
  PanelWidget() { setAttribute(Qt::WA_StyledBackground); }
};

class ButtonWidget final : public QPushButton, public SinkHolder {
 public:
  ButtonWidget() {
    QObject::connect(this, &QPushButton::clicked, this, [this] {
      if (sink) sink->PeerClicked();
    });
  }
};

class LabelWidget final : public QLabel, public SinkHolder {
 public:
  LabelWidget() {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    bool click = pressed_ && event->button() == Qt::LeftButton &&
                 rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click && sink) sink->PeerClicked();
  }
  void enterEvent(QEnterEvent* event) override {
    // A label that does something when clicked is a link: the hand shows over it.
    setCursor(sink && sink->PeerClickable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QLabel::enterEvent(event);
  }

 private:
  bool pressed_ = false;
};

class MemoWidget final : public QPlainTextEdit, public SinkHolder {};

SinkHolder* HolderOf(QWidget* w) { return dynamic_cast<SinkHolder*>(w); }

std::set<QtControlPeer*>& LivePeers() {
  static std::set<QtControlPeer*> live;
  return live;
}

QString ColorText(TColor c) {
  return QStringLiteral("rgb(%1, %2, %3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

bool IsPlainColor(TColor c) { return (c & 0xFF000000u) == 0; }

}  // namespace

QString ToQt(const std::string& text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

QWidget* WidgetOf(const ControlPeer* peer) {
  auto* qtPeer = dynamic_cast<const QtControlPeer*>(peer);
  return qtPeer != nullptr ? qtPeer->Widget() : nullptr;
}

QtControlPeer::QtControlPeer(PeerKind kind, ControlSink& sink) : kind_(kind), sink_(&sink) {
  QWidget* w = nullptr;
  switch (kind) {
    case PeerKind::kForm: w = new FormWidget(); break;
    case PeerKind::kPanel: w = new PanelWidget(); break;
    case PeerKind::kSpeedButton: {
      auto* b = new ButtonWidget();
      b->setFocusPolicy(Qt::NoFocus);  // a speed button never takes the keyboard focus
      b->setIconSize(QSize(16, 16));
      w = b;
      break;
    }
    case PeerKind::kButton: w = new ButtonWidget(); break;
    case PeerKind::kLabel: w = new LabelWidget(); break;
    case PeerKind::kMemo: w = new MemoWidget(); break;
  }
  if (SinkHolder* h = HolderOf(w)) h->sink = sink_;
  w->setProperty("skinSection", QString());
  widget_ = w;
  if (kind == PeerKind::kForm) visible_ = false;
  LivePeers().insert(this);
}

QtControlPeer::~QtControlPeer() {
  LivePeers().erase(this);
  if (widget_) {
    if (SinkHolder* h = HolderOf(widget_.data())) h->sink = nullptr;
    delete widget_.data();
  }
}

void QtControlPeer::SetParent(ControlPeer* parent) {
  if (!widget_ || kind_ == PeerKind::kForm) return;
  QWidget* p = WidgetOf(parent);
  widget_->setParent(p);
  if (p != nullptr) widget_->setVisible(visible_);
}

void QtControlPeer::SetBounds(const TRect& b) {
  if (!widget_) return;
  if (kind_ == PeerKind::kForm) {
    widget_->resize(b.width, b.height);
    widget_->move(b.left, b.top);
  } else {
    widget_->setGeometry(b.left, b.top, b.width, b.height);
  }
}

void QtControlPeer::SetText(const std::string& text) {
  if (!widget_) return;
  QString t = ToQt(text);
  if (kind_ == PeerKind::kForm) {
    widget_->setWindowTitle(t);
  } else if (auto* label = qobject_cast<QLabel*>(widget_.data())) {
    label->setText(t);
  } else if (auto* button = qobject_cast<QPushButton*>(widget_.data())) {
    button->setText(t);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget_.data())) {
    memo->setPlainText(t);
  }
}

void QtControlPeer::SetVisible(bool visible) {
  visible_ = visible;
  if (!widget_) return;
  if (kind_ == PeerKind::kForm) {
    widget_->setVisible(visible);
    // The offscreen platform (tests, measuring) has no stacking or activation to ask for.
    if (visible && QGuiApplication::platformName() != QLatin1String("offscreen")) {
      widget_->raise();
      widget_->activateWindow();
    }
  } else if (widget_->parentWidget() != nullptr) {
    widget_->setVisible(visible);
  }
}

void QtControlPeer::SetEnabled(bool enabled) {
  if (widget_) widget_->setEnabled(enabled);
}

void QtControlPeer::ReapplyFonts() {
  for (QtControlPeer* peer : LivePeers()) peer->ApplyFont();
}

void QtControlPeer::SetFont(const FontSpec& wanted) {
  font_ = wanted;
  fontSet_ = true;
  ApplyFont();
  fontColor_ = wanted.color;
  ApplyColors();
}

void QtControlPeer::ApplyFont() {
  if (!widget_ || !fontSet_) return;
  const FontSpec& wanted = font_;
  QFont f(QString::fromUtf8(wanted.name.c_str()));
  f.setPixelSize(wanted.height < 0 ? -wanted.height : (wanted.height > 0 ? wanted.height : 11));
  f.setBold((wanted.style & fsBold) != 0);
  f.setItalic((wanted.style & fsItalic) != 0);
  f.setUnderline((wanted.style & fsUnderline) != 0);
  f.setStrikeOut((wanted.style & fsStrikeOut) != 0);
  widget_->setFont(f);
}

void QtControlPeer::SetColor(TColor color) {
  color_ = color;
  ApplyColors();
}

void QtControlPeer::ApplyColors() {
  if (!widget_) return;
  // A colour of the program's own beats the skin's; system colours leave the skin's in place.
  QString sheet;
  if (IsPlainColor(fontColor_)) sheet += QStringLiteral("color: %1;").arg(ColorText(fontColor_));
  if (IsPlainColor(color_)) sheet += QStringLiteral("background-color: %1;").arg(ColorText(color_));
  widget_->setStyleSheet(sheet);
}

void QtControlPeer::SetSkinSection(const std::string& section) {
  if (!widget_) return;
  widget_->setProperty("skinSection", QString::fromUtf8(section.c_str()));
  Restyle();
}

void QtControlPeer::Restyle() {
  widget_->style()->unpolish(widget_.data());
  widget_->style()->polish(widget_.data());
  ApplyFont();
  widget_->update();
}

void QtControlPeer::SetWordWrap(bool wrap) {
  if (!widget_) return;
  if (auto* label = qobject_cast<QLabel*>(widget_.data())) label->setWordWrap(wrap);
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget_.data())) {
    memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  }
}

void QtControlPeer::SetTextLayout(TTextLayout layout) {
  auto* label = qobject_cast<QLabel*>(widget_.data());
  if (label == nullptr) return;
  Qt::Alignment v = layout == tlCenter   ? Qt::AlignVCenter
                    : layout == tlBottom ? Qt::AlignBottom
                                         : Qt::AlignTop;
  label->setAlignment(Qt::AlignLeft | v);
}

void QtControlPeer::SetBevel(TBevelCut outer) {
  auto* frame = qobject_cast<QFrame*>(widget_.data());
  if (frame == nullptr) return;
  const char* name = outer == bvRaised ? "raised" : outer == bvLowered ? "lowered" : "none";
  if (outer == bvRaised || outer == bvLowered) {
    frame->setFrameStyle(QFrame::Panel | (outer == bvRaised ? QFrame::Raised : QFrame::Sunken));
    frame->setLineWidth(1);
  } else {
    frame->setFrameStyle(QFrame::NoFrame);
  }
  frame->setProperty("bevel", QString::fromLatin1(name));
  Restyle();
}

void QtControlPeer::SetGlyph(const std::string& resource) {
  auto* button = qobject_cast<QPushButton*>(widget_.data());
  if (button == nullptr) return;
  if (resource.empty()) {
    button->setIcon(QIcon());
    return;
  }
  QString base = QStringLiteral(":/") + QString::fromUtf8(resource.c_str());
  QIcon icon;
  if (QFile::exists(base + QStringLiteral(".png")))
    icon.addFile(base + QStringLiteral(".png"), QSize(16, 16));
  if (QFile::exists(base + QStringLiteral("@2x.png")))
    icon.addFile(base + QStringLiteral("@2x.png"), QSize(32, 32));
  button->setIcon(icon);
}

void QtControlPeer::SetTabStop(bool tabStop) {
  if (!widget_ || kind_ == PeerKind::kSpeedButton || kind_ == PeerKind::kLabel) return;
  if (kind_ == PeerKind::kPanel || kind_ == PeerKind::kForm) return;
  widget_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void QtControlPeer::SetTabAfter(ControlPeer* previous) {
  QWidget* prev = WidgetOf(previous);
  if (!widget_ || prev == nullptr) return;
  QWidget::setTabOrder(prev, widget_.data());
}

void QtControlPeer::SetBorderIcons(TBorderIcons icons) {
  if (!widget_ || kind_ != PeerKind::kForm) return;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (icons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (icons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
  if (icons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
  bool shown = widget_->isVisible();
  widget_->setWindowFlags(flags);
  if (shown) widget_->show();
}

TSize QtControlPeer::TextExtent(const std::string& text, bool wrap, int width) {
  if (!widget_) return TSize{};
  QFontMetrics fm(widget_->font());
  QString t = ToQt(text);
  if (t.isEmpty()) return TSize{0, fm.height()};
  int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;
  QRect r = wrap ? fm.boundingRect(QRect(0, 0, width > 0 ? width : 1, INT_MAX / 2),
                                   flags | Qt::TextWordWrap, t)
                 : fm.boundingRect(QRect(0, 0, INT_MAX / 2, INT_MAX / 2), flags, t);
  return TSize{r.width(), r.height()};
}

void QtControlPeer::RepaintNow() {
  if (widget_) widget_->repaint();
}

TRect QtControlPeer::Frame() {
  if (!widget_) return TRect{};
  QRect f = widget_->frameGeometry();
  return TRect{f.x(), f.y(), f.width(), f.height()};
}

QtTimerPeer::QtTimerPeer(TimerSink& sink) : timer_(std::make_unique<QTimer>()) {
  // Precise: a message shown for 2000 ms never hides early.
  timer_->setTimerType(Qt::PreciseTimer);
  TimerSink* s = &sink;
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [s] { s->PeerTimer(); });
}

void QtTimerPeer::Start(int interval) { timer_->start(interval); }

void QtTimerPeer::Stop() { timer_->stop(); }

}  // namespace kwui::qt
