// The Qt back end: the QApplication, peer creation, the event loop, the screen, message boxes,
// skins, font fall-backs, and TUiBackend for programs linking this back end.
#include "platform/ui/qt/QtBackend.h"

#include <QFile>
#include <QFont>
#include <QMessageBox>
#include <QScreen>
#include <QtGlobal>

#include <cstdlib>
#include <utility>

#include "platform/base/Diagnostics.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ProgramPath.h"
#include "platform/ui/qt/QtPeers.h"

namespace kwui::qt {

namespace {

void InstallFontFallbacks() {
  QStringList korean;
  for (const char* family : kKoreanFallbacks) korean << QString::fromUtf8(family);
  QFont::insertSubstitutions(QString::fromUtf8("맑은 고딕"), korean);
  QStringList tahoma = {QStringLiteral("DejaVu Sans")};
  tahoma += korean;
  QFont::insertSubstitutions(QStringLiteral("Tahoma"), tahoma);
}

// While the QApplication is made: the line to write when it finds no display, and what Qt said
// meanwhile, handed on only once it has started.
struct HeldMessage {
  QtMsgType type;
  std::string text, file, function, category;
  int line;
};
struct StartWatch {
  std::string noDisplayLine;
  std::vector<HeldMessage> held;
};
StartWatch* gStartWatch = nullptr;

void WatchStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  StartWatch* watch = gStartWatch;
  if (type == QtFatalMsg) {
    // Qt gives up only when no platform plugin can open a display: say so in one line instead
    // of its advice to reinstall, and end without the abort's core dump.
    kwbase::Diagnose(watch != nullptr ? watch->noDisplayLine : std::string("no display"));
    std::_Exit(1);
  }
  if (watch == nullptr) return;
  auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
  watch->held.push_back(HeldMessage{type, message.toStdString(), text(context.file),
                                    text(context.function), text(context.category), context.line});
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? std::string("kwui") : name;
}

}  // namespace

QtBackend::QtBackend(const std::string& noDisplayLine) : programName_(BaseName(ProgramPath())) {
  argv_.push_back(programName_.data());
  argv_.push_back(nullptr);
  StartWatch watch{noDisplayLine, {}};
  gStartWatch = &watch;
  QtMessageHandler previous = qInstallMessageHandler(&WatchStart);
  app_ = std::make_unique<QApplication>(argc_, argv_.data());
  qInstallMessageHandler(previous);
  gStartWatch = nullptr;
  // It started: what Qt said on the way goes where it would have gone.
  for (const HeldMessage& m : watch.held) {
    QMessageLogContext context(m.file.c_str(), m.line, m.function.c_str(), m.category.c_str());
    qt_message_output(m.type, context, QString::fromStdString(m.text));
  }
  QApplication::setQuitOnLastWindowClosed(false);
  InstallFontFallbacks();
}

QtBackend::~QtBackend() { app_.reset(); }

std::unique_ptr<ControlPeer> QtBackend::CreateControl(PeerKind kind, ControlSink& sink) {
  return std::make_unique<QtControlPeer>(kind, sink);
}

std::unique_ptr<TimerPeer> QtBackend::CreateTimer(TimerSink& sink) {
  return std::make_unique<QtTimerPeer>(sink);
}

void QtBackend::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtBackend::RunLoop() {
  if (quitAsked_) {
    quitAsked_ = false;
    return;
  }
  looping_ = true;
  QApplication::exec();
  looping_ = false;
  quitAsked_ = false;
}

void QtBackend::QuitLoop() {
  if (looping_) {
    QCoreApplication::exit(0);
  } else {
    quitAsked_ = true;
  }
}

TSize QtBackend::PrimaryScreenSize() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return TSize{};
  QRect g = screen->geometry();
  return TSize{g.width(), g.height()};
}

void QtBackend::ShowMessageBox(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, ToQt(title), ToQt(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void QtBackend::SetBusyCursor(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
  // The caller is about to wait without handling events: the window system must have it now.
  QGuiApplication::sync();
}

void QtBackend::SetDesktopFileName(const std::string& name) {
  QGuiApplication::setDesktopFileName(QString::fromUtf8(name.c_str()));
}

bool QtBackend::ApplySkin(const std::string& skinName) {
  if (skinName.empty()) {
    app_->setStyleSheet(QString());
    QtControlPeer::ReapplyFonts();
    return true;
  }
  static const std::string kInternal = " (internal)";
  if (skinName.size() <= kInternal.size() ||
      skinName.compare(skinName.size() - kInternal.size(), kInternal.size(), kInternal) != 0) {
    return false;
  }
  QString stem = QString::fromUtf8(skinName.substr(0, skinName.size() - kInternal.size()).c_str());
  QFile sheet(QStringLiteral(":/kwui/skins/") + stem + QStringLiteral(".qss"));
  if (!sheet.open(QIODevice::ReadOnly)) return false;
  app_->setStyleSheet(QString::fromUtf8(sheet.readAll()));
  QtControlPeer::ReapplyFonts();
  return true;
}

}  // namespace kwui::qt

TUiBackend::TUiBackend(const std::string& noDisplayLine)
    : backend_(std::make_unique<kwui::qt::QtBackend>(noDisplayLine)),
      previous_(kwui::InstallBackend(backend_.get())) {}

TUiBackend::~TUiBackend() {
  // Forms hold widgets: they go while the toolkit still stands.
  Application->DestroyForms();
  kwui::InstallBackend(previous_);
  backend_.reset();
}
