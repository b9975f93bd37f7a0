// The Qt back end: the QApplication, peer creation, the event loop, the screen, message boxes,
// skins, font fall-backs, and TUiBackend for programs linking this back end.
#include "platform/ui/qt/QtBackend.h"

#include <QFile>
#include <QFont>
#include <QMessageBox>
#include <QScreen>

#include "platform/ui/Forms.h"
#include "platform/ui/ProgramPath.h"
#include "platform/ui/qt/QtPeers.h"

namespace kwui::qt {

namespace {

void InstallFontFallbacks() {
  const QStringList korean = {QStringLiteral("Malgun Gothic"), QStringLiteral("NanumGothic"),
                              QStringLiteral("Noto Sans CJK KR")};
  QFont::insertSubstitutions(QString::fromUtf8("맑은 고딕"), korean);
  QStringList tahoma = {QStringLiteral("DejaVu Sans")};
  tahoma += korean;
  QFont::insertSubstitutions(QStringLiteral("Tahoma"), tahoma);
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? std::string("kwui") : name;
}

}  // namespace

QtBackend::QtBackend() : programName_(BaseName(ProgramPath())) {
  argv_.push_back(programName_.data());
  argv_.push_back(nullptr);
  app_ = std::make_unique<QApplication>(argc_, argv_.data());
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

TUiBackend::TUiBackend()
    : backend_(std::make_unique<kwui::qt::QtBackend>()),
      previous_(kwui::InstallBackend(backend_.get())) {}

TUiBackend::~TUiBackend() {
  // Forms hold widgets: they go while the toolkit still stands.
  Application->DestroyForms();
  kwui::InstallBackend(previous_);
  backend_.reset();
}
