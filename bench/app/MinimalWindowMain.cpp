// The yardstick program: shows the minimal window; with KW_EXIT_AFTER_FIRST_PAINT set (not "0")
// it quits once the window has painted the first time, as the program does.
#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "MinimalWindow.h"

namespace {

class QuitAfterPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      QCoreApplication::exit(0);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::unique_ptr<QWidget> window(BuildMinimalWindow());
  QuitAfterPaint quit;
  const char* v = std::getenv("KW_EXIT_AFTER_FIRST_PAINT");
  if (v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0) window->installEventFilter(&quit);
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  window->move((screen.width() - window->width()) / 2, (screen.height() - window->height()) / 2);
  window->show();
  return QApplication::exec();
}
