// The Qt widgets behind the controls: creation by kind, property mirroring, user input back to
// the control's sink, text measurement, and the Qt timer behind TTimer.
#include "platform/ui/qt/QtPeers.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QEnterEvent>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include <climits>
#include <set>

namespace kwui::qt {

namespace {

// The sink a widget reports to (cleared by the peer before the widget goes), and what the
// widget's accessible interface tells about it.
struct SinkHolder {
  // Null until the peer fills it in after building the widget, and null again while the peer
  // destroys it, so every report tests it first.
  ControlSink* sink = nullptr;
  PeerKind kind = PeerKind::kPanel;
  AccessibleInfo access;
};

// The colour of the focus ring: on the skin's light greys and white it has a contrast of at least
// 3.9 to 1 against the unfocused edge, as the skin's focused button border has.
const QColor kFocusRing(0x0b, 0x57, 0xd0);

// Auto-repeat is left out, so holding Return down presses a control once and not many times.
bool IsPressKey(const QKeyEvent* event) {
  return !event->isAutoRepeat() &&
         (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
          event->key() == Qt::Key_Enter);
}

// The top-level window. It decides nothing by itself: Escape, close requests, size, position and
// paints are passed to the sink, whose owner acts on them.
class FormWidget final : public QWidget, public SinkHolder {
 public:
  // Without this attribute a QWidget subclass does not paint the background a style sheet gives
  // it.
  FormWidget() { setAttribute(Qt::WA_StyledBackground); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Escape reaches the window from whichever control had the focus and did not use it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      // Accepted, so the key goes no further. Only the bare key counts: Shift+Escape falls through
      // to Qt's own handling.
      event->accept();
      if (sink) sink->PeerCancelPressed();
      return;
    }
    QWidget::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // The form decides whether and how it closes; the window stays until it is deleted.
    event->ignore();
    if (sink) sink->PeerCloseRequested();
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The event's size is the client area, without title bar and borders; the outer rectangle is
    // reported by ReportFrame.
    if (sink) sink->PeerClientResized(event->size().width(), event->size().height());
  }
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    ReportFrame();
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // Reported again on showing, because the size of the title bar and borders may not be known
    // before the window is on the screen.
    ReportFrame();
  }
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    // Runs inside the paint event, so the sink must not repaint this window synchronously from
    // here: that would recurse.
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

// Every way of pressing the button (mouse, Space, Return, an accessible press) ends in Qt's
// clicked signal, and that one connection reports to the sink.
class ButtonWidget final : public QPushButton, public SinkHolder {
 public:
  ButtonWidget() {
    // With auto-default on, QPushButton would act on Return by itself; keeping it off leaves that
    // key to the handler below.
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, this, [this] {
      if (sink) sink->PeerClicked();
    });
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Space presses a button by itself (on its release); Return and Enter press it too.
    if (IsPressKey(event) && event->key() != Qt::Key_Space) {
      event->accept();
      // Shows the button pressed for a moment and then emits clicked, so PeerClicked comes after
      // this handler has returned.
      animateClick();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

// A label that can act as a link. QLabel has no click signal, so press and release are paired
// here, and keyboard presses and the focus ring are added.
class LabelWidget final : public QLabel, public SinkHolder {
 public:
  LabelWidget() {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The latest press decides: left down, then right down clears the flag, so releasing the left
    // button afterwards is no click.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Releasing outside the label cancels the click, as with a button. The release position is
    // tested because Qt keeps sending mouse events to the widget that was pressed.
    bool click = pressed_ && event->button() == Qt::LeftButton &&
                 rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click && sink) sink->PeerClicked();
  }
  void enterEvent(QEnterEvent* event) override {
    // A label that does something when clicked is a link: the hand shows over it.
    bool link = access.role == AccessibleRole::kLink || (sink && sink->PeerClickable());
    // Decided on each entry, so a change in the sink's answer while the pointer is already inside
    // shows only when it next enters.
    setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QLabel::enterEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // A label that takes the focus (a link) is pressed with Space, Return or Enter.
    if (IsPressKey(event)) {
      event->accept();
      if (sink) sink->PeerClicked();
      return;
    }
    QLabel::keyPressEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    QLabel::focusInEvent(event);
    // Asks for a repaint so the ring appears; focusOutEvent does the same so that it goes away.
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLabel::focusOutEvent(event);
    update();
  }
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    // The focus ring: drawn over the label's edge, so the text keeps the room it was measured in.
    QPainter painter(this);
    QPen pen(kFocusRing);
    pen.setWidth(2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // A pen 2 wide runs 1 pixel to each side of its line, so insetting by 1 keeps the whole ring
    // inside. For a label 100 wide the left side covers 0 to 2 and the right side 98 to 100.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }

 private:
  bool pressed_ = false;
};

class MemoWidget final : public QPlainTextEdit, public SinkHolder {};

// A cross-cast from the Qt object to the second base class. Null for a null object and for Qt
// widgets that are not one of the classes above, so callers must test the result.
SinkHolder* HolderOf(QObject* o) { return dynamic_cast<SinkHolder*>(o); }

// What assistive technology reads of a widget of ours: the role and name the control gave, the
// press action of buttons and links, and only the children that are shown, so nothing hidden
// (the memo nobody sees, a status message that is not showing) is in the tree.
class PeerAccessible final : public QAccessibleWidget {
 public:
  PeerAccessible(QWidget* widget, SinkHolder* holder)
      : QAccessibleWidget(widget, QAccessible::NoRole), holder_(holder) {}

  // The role given by the control wins over the kind: a label marked kLink is reported as a link,
  // and its kind counts only when the role is kDefault.
  QAccessible::Role role() const override {
    switch (holder_->access.role) {
      case AccessibleRole::kLink: return QAccessible::Link;
      case AccessibleRole::kStatus: return QAccessible::Notification;
      case AccessibleRole::kDefault: break;
    }
    switch (holder_->kind) {
      case PeerKind::kForm: return QAccessible::Window;
      case PeerKind::kPanel: return QAccessible::Pane;
      case PeerKind::kSpeedButton:
      case PeerKind::kButton: return QAccessible::Button;
      case PeerKind::kLabel: return QAccessible::StaticText;
      case PeerKind::kMemo: return QAccessible::EditableText;
    }
    return QAccessible::Client;
  }

  // The name is looked up in steps: the one the control gave, then a label's own text, then
  // whatever Qt finds. An empty name or description counts as not given.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && !holder_->access.name.empty())
      return QString::fromUtf8(holder_->access.name.c_str());
    if (t == QAccessible::Name && holder_->kind == PeerKind::kLabel)
      return static_cast<QLabel*>(widget())->text();
    if (t == QAccessible::Description && !holder_->access.description.empty())
      return QString::fromUtf8(holder_->access.description.c_str());
    return QAccessibleWidget::text(t);
  }

  // The list is built afresh on each call, so counts and indexes follow the current visibility; an
  // index kept across a show or hide may mean another child.
  int childCount() const override { return static_cast<int>(Shown().size()); }
  QAccessibleInterface* child(int index) const override {
    QList<QWidget*> shown = Shown();
    if (index < 0 || index >= shown.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(shown.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || !child->object()) return -1;
    // An object that is not a widget casts to null, which Shown never contains, so the answer is
    // -1.
    return static_cast<int>(Shown().indexOf(qobject_cast<QWidget*>(child->object())));
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    // Put first, ahead of the actions Qt offers for the widget.
    if (Pressable()) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& action) override {
    if (action != pressAction() || !Pressable()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
      // Goes through the clicked signal, so the sink hears of it exactly as after a mouse click. A
      // label has no such signal and its sink is called directly.
      button->click();
    } else if (holder_->sink) {
      holder_->sink->PeerClicked();
    }
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == pressAction() && Pressable()) return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(action);
  }

 private:
  SinkHolder* holder_;

  // actionNames, doAction and keyBindingsForAction all ask this, so an action that is offered can
  // also be run. A label qualifies by its link role, and a disabled widget never does.
  bool Pressable() const {
    return widget()->isEnabled() &&
           (holder_->kind == PeerKind::kButton || holder_->kind == PeerKind::kSpeedButton ||
            holder_->access.role == AccessibleRole::kLink);
  }
  QList<QWidget*> Shown() const {
    QList<QWidget*> out;
    for (QObject* o : widget()->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      // isHidden looks at the widget's own flag, so children still count while their window is not
      // yet shown. Separate windows are left out even when Qt has them as children.
      if (w != nullptr && !w->isWindow() && !w->isHidden()) out.append(w);
    }
    return out;
  }
};

// Qt asks this for any object. Null for objects that are not ours lets Qt go on to its other
// factories; Qt takes ownership of a returned interface.
QAccessibleInterface* PeerAccessibleFactory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  SinkHolder* h = HolderOf(object);
  return w != nullptr && h != nullptr ? new PeerAccessible(w, h) : nullptr;
}

// Peers enter at the end of their constructor and leave at the start of their destructor, so
// ReapplyFonts meets only complete ones. The set must not change while it is being walked.
std::set<QtControlPeer*>& LivePeers() {
  static std::set<QtControlPeer*> live;
  return live;
}

// The lowest byte is red and the third is blue: 0x00D0570B gives "rgb(11, 87, 208)".
QString ColorText(TColor c) {
  return QStringLiteral("rgb(%1, %2, %3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

// Any bit in the top byte marks a system colour, which has no red, green and blue values to read.
bool IsPlainColor(TColor c) { return (c & 0xFF000000u) == 0; }

}  // namespace

// Collects the sizes that exist: for resource "app" and size 16 it looks for ":/app/16x16.png".
// Missing sizes are skipped, and with none found the icon is null.
QIcon IconFromResource(const std::string& resource) {
  QString base = QStringLiteral(":/") + QString::fromUtf8(resource.c_str()) + QLatin1Char('/');
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QString file = base + QStringLiteral("%1x%1.png").arg(size);
    if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon;
}

// Windows line ends become single newlines, so "a\r\nb" is 3 characters long. SetText and
// TextExtent both use this, so the measured text is the text shown.
QString ToQt(const std::string& text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

// Null for a null peer, for a peer of another class and for one whose widget is gone.
QWidget* WidgetOf(const ControlPeer* peer) {
  auto* qtPeer = dynamic_cast<const QtControlPeer*>(peer);
  return qtPeer != nullptr ? qtPeer->Widget() : nullptr;
}

QtControlPeer::QtControlPeer(PeerKind kind, ControlSink& sink) : kind_(kind), sink_(&sink) {
  // A function-local static, so the factory is installed once, before the first widget exists,
  // however many peers follow.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&PeerAccessibleFactory);
    return true;
  }();
  (void)factoryInstalled;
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
    case PeerKind::kLabel: {
      auto* label = new LabelWidget();
      label->setFocusPolicy(Qt::NoFocus);  // until it is made a tab stop
      w = label;
      break;
    }
    case PeerKind::kMemo: w = new MemoWidget(); break;
  }
  // Set only after construction: events that Qt sends while the widget is being built find no sink
  // and report nothing.
  if (SinkHolder* h = HolderOf(w)) {
    h->sink = sink_;
    h->kind = kind;
  }
  w->setProperty("skinSection", QString());
  widget_ = w;
  // A window stays hidden until SetVisible(true) asks for it.
  if (kind == PeerKind::kForm) visible_ = false;
  LivePeers().insert(this);
}

QtControlPeer::~QtControlPeer() {
  LivePeers().erase(this);
  // Qt deletes child widgets with their parent, so the widget may be gone before its peer.
  if (widget_) {
    // Deleting a widget can still send it events such as hiding or losing the focus; with the sink
    // cleared they do not reach a control that is going away.
    if (SinkHolder* h = HolderOf(widget_.data())) h->sink = nullptr;
    delete widget_.data();
  }
}

void QtControlPeer::SetParent(ControlPeer* parent) {
  if (!widget_ || kind_ == PeerKind::kForm) return;
  QWidget* p = WidgetOf(parent);
  widget_->setParent(p);
  // Qt hides a widget when its parent changes, so the remembered state is applied again. This also
  // shows a control that was made visible before it had a parent.
  if (p != nullptr) widget_->setVisible(visible_);
}

void QtControlPeer::SetBounds(const TRect& b) {
  if (!widget_) return;
  if (kind_ == PeerKind::kForm) {
    // For a window, resize sets the client area while move places the outer frame; setGeometry
    // would place the client area instead and shift the window by its title bar.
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
  // Remembered even when nothing can be shown yet; SetParent applies it later.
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
  SinkHolder* h = HolderOf(widget_.data());
  // isVisible is true only when all parents are shown too, so a status message in a hidden window
  // is not announced.
  if (visible && h != nullptr && h->access.role == AccessibleRole::kStatus && widget_->isVisible())
    Announce();
}

void QtControlPeer::Announce() {
  // A message that appears by itself: screen readers speak an alert when they get one.
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(widget_.data(), QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
}

void QtControlPeer::SetAccessibility(const AccessibleInfo& info) {
  SinkHolder* h = widget_ ? HolderOf(widget_.data()) : nullptr;
  if (h == nullptr) return;
  // Compared before the new values are stored; the events below go out after storing, so a screen
  // reader that asks back gets the new name.
  bool nameChanged = h->access.name != info.name;
  bool roleChanged = h->access.role != info.role;
  h->access = info;
  widget_->setAccessibleDescription(QString::fromUtf8(info.description.c_str()));
  if (info.role == AccessibleRole::kLink) {
    widget_->setCursor(Qt::PointingHandCursor);
    widget_->setProperty("link", true);
    // Style rules that select on a property are not evaluated again when it changes, so the widget
    // has to be polished anew.
    Restyle();
  }
  if (!QAccessible::isActive()) return;
  if (nameChanged) {
    QAccessibleEvent event(widget_.data(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
  if (roleChanged) {
    QAccessible::State state;
    QAccessibleStateChangeEvent event(widget_.data(), state);
    QAccessible::updateAccessibility(&event);
  }
}

void QtControlPeer::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

// Links neighbours pair by pair: A, B, C gives A to B, then B to C. Peers without a widget or in
// another window are skipped, because Qt's tab order works only within one window.
void QtControlPeer::SetFocusChain(const std::vector<ControlPeer*>& chain) {
  QWidget* previous = nullptr;
  for (ControlPeer* peer : chain) {
    QWidget* w = WidgetOf(peer);
    if (w == nullptr || w->window() != widget_.data()) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

void QtControlPeer::SetMinClientSize(const TSize& size) {
  // A window's minimum size in Qt excludes the frame, so it is a client size.
  if (widget_ && kind_ == PeerKind::kForm) widget_->setMinimumSize(size.width, size.height);
}

void QtControlPeer::SetIcon(const std::string& resource) {
  if (!widget_ || kind_ != PeerKind::kForm) return;
  widget_->setWindowIcon(resource.empty() ? QIcon() : IconFromResource(resource));
}

void QtControlPeer::SetEnabled(bool enabled) {
  if (widget_) widget_->setEnabled(enabled);
}

// Sets the fonts again from the stored requests; peers that never had SetFont called keep what
// they have.
void QtControlPeer::ReapplyFonts() {
  for (QtControlPeer* peer : LivePeers()) peer->ApplyFont();
}

void QtControlPeer::SetFont(const FontRequest& wanted) {
  font_ = wanted;
  fontSet_ = true;
  ApplyFont();
  fontColor_ = wanted.color;
  ApplyColors();
}

void QtControlPeer::ApplyFont() {
  if (!widget_ || !fontSet_) return;
  const FontRequest& wanted = font_;
  QFont f(QString::fromUtf8(wanted.name.c_str()));
  // Both signs are taken as a pixel size: -13 and 13 give 13. Zero becomes 11, since Qt accepts
  // only sizes above zero.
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

// The sheet is replaced as a whole, so both colours are written each time; setting just one would
// drop the other. With two system colours the widget has no sheet of its own.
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

// Polishing may put the skin's font on the widget, so the requested font is set again afterwards.
// Callers make sure that there is a widget.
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
  // The cast gives null for a null widget as well, so this one test covers both cases.
  auto* label = qobject_cast<QLabel*>(widget_.data());
  if (label == nullptr) return;
  Qt::Alignment v = layout == tlCenter   ? Qt::AlignVCenter
                    : layout == tlBottom ? Qt::AlignBottom
                                         : Qt::AlignTop;
  label->setAlignment(Qt::AlignLeft | v);
}

void QtControlPeer::SetBevel(TBevelCut outer) {
  // Labels and memos are QFrames too, so a bevel works on them as on panels; buttons and windows
  // are left alone.
  auto* frame = qobject_cast<QFrame*>(widget_.data());
  if (frame == nullptr) return;
  const char* name = outer == bvRaised ? "raised" : outer == bvLowered ? "lowered" : "none";
  if (outer == bvRaised || outer == bvLowered) {
    frame->setFrameStyle(QFrame::Panel | (outer == bvRaised ? QFrame::Raised : QFrame::Sunken));
    frame->setLineWidth(1);
  } else {
    frame->setFrameStyle(QFrame::NoFrame);
  }
  // The property lets style rules select on the bevel; Restyle makes them take effect.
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
  if (!widget_ || kind_ == PeerKind::kPanel || kind_ == PeerKind::kForm) return;
  // Speed buttons and labels take the focus only as tab stops; a click never gives it to them.
  bool windowed = kind_ == PeerKind::kButton || kind_ == PeerKind::kMemo;
  // When not a tab stop, a button or memo can still get the focus by a click, though Tab passes it
  // by; labels and speed buttons get it neither way.
  widget_->setFocusPolicy(tabStop ? Qt::StrongFocus : windowed ? Qt::ClickFocus : Qt::NoFocus);
}

void QtControlPeer::SetTabAfter(ControlPeer*) {
  // Qt keeps one keyboard order per window: the form's SetFocusChain sets it whole.
}

void QtControlPeer::SetBorderIcons(TBorderIcons icons) {
  if (!widget_ || kind_ != PeerKind::kForm) return;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (icons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (icons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
  if (icons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
  // Changing the window flags hides the window, so it is shown again, but only if it was visible
  // before.
  bool shown = widget_->isVisible();
  widget_->setWindowFlags(flags);
  if (shown) widget_->show();
}

// Measures with the widget's current font, so the font must be set first. Empty text still has the
// height of one line.
TSize QtControlPeer::TextExtent(const std::string& text, bool wrap, int width) {
  if (!widget_) return TSize{};
  QFontMetrics fm(widget_->font());
  QString t = ToQt(text);
  if (t.isEmpty()) return TSize{0, fm.height()};
  int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;
  // A width of zero or less becomes 1, so wrapping has a limit to work with. INT_MAX / 2 stands
  // for unlimited and leaves room to add to it without overflow.
  QRect r = wrap ? fm.boundingRect(QRect(0, 0, width > 0 ? width : 1, INT_MAX / 2),
                                   flags | Qt::TextWordWrap, t)
                 : fm.boundingRect(QRect(0, 0, INT_MAX / 2, INT_MAX / 2), flags, t);
  return TSize{r.width(), r.height()};
}

void QtControlPeer::RepaintNow() {
  // Paints before returning, unlike update(), which waits for the event loop.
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
  // The lambda keeps a bare pointer, so the sink must outlive this peer. The connection ends with
  // the timer.
  TimerSink* s = &sink;
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [s] { s->PeerTimer(); });
}

// Starting a running timer begins the interval again. It fires repeatedly until Stop, as it is not
// made single-shot.
void QtTimerPeer::Start(int interval) { timer_->start(interval); }

void QtTimerPeer::Stop() { timer_->stop(); }

}  // namespace kwui::qt
