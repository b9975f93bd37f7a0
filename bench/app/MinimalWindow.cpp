// The same window as the program's, placed by hand on plain Qt widgets.
#include "MinimalWindow.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace {

// The section name becomes the dynamic property "skinSection", which style sheet rules can select
// on; it is set before the window is shown, since Qt does not re-evaluate such rules by itself
// when a property changes later. WA_StyledBackground asks Qt to paint the background from the
// style sheet.
QFrame* Panel(QWidget* parent, int x, int y, int w, int h, const char* section) {
  auto* f = new QFrame(parent);
  f->setGeometry(x, y, w, h);
  f->setFrameStyle(QFrame::Panel | QFrame::Raised);
  f->setProperty("skinSection", QString::fromLatin1(section));
  f->setAttribute(Qt::WA_StyledBackground);
  return f;
}

QLabel* Label(QWidget* parent, int x, int y, int w, int h, const char* text, bool wrap) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setGeometry(x, y, w, h);
  l->setWordWrap(wrap);
  // Plain text is forced because QLabel otherwise guesses the format and could take a text for
  // markup.
  l->setTextFormat(Qt::PlainText);
  return l;
}

}  // namespace

QWidget* BuildMinimalWindow() {
  QFile sheet(QStringLiteral(":/kwui/skins/MetroUI.qss"));
  // When the resource cannot be opened, the window is still built, only without the skin.
  if (sheet.open(QIODevice::ReadOnly)) qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
  // Where the first face is missing, Qt tries the two substitutes in this order.
  QFont::insertSubstitutions(QString::fromUtf8("맑은 고딕"),
                             {QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR")});
  QFont font(QString::fromUtf8("맑은 고딕"));
  font.setPixelSize(12);

  auto* window = new QWidget();
  // CustomizeWindowHint drops the default title bar hints, so just the ones named here remain: no
  // minimise or maximise button.
  window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  window->setWindowTitle(QStringLiteral("Quorvel 0.9.1"));
  window->setFont(font);
  window->resize(329, 229);
  QFrame* p1 = Panel(window, 0, 0, 329, 229, "PANEL");
  QFrame* box = Panel(p1, 9, 9, 311, 182, "MENUITEM");
  QFrame* p2 = Panel(box, 4, 4, 185, 174, "GROUPBOX");
  const char* names[] = {"google", "naver", "daum", "yahoo", "bing"};
  const char* captions[] = {"구  글", "네이버", "다  음", "야  후", "  빙  "};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(captions[i]), p2);
    // Rows are 31 pixels apart and 25 high, leaving a gap of 6: the last (i = 4) starts at 12 +
    // 124 = 136 and ends at 161, inside the panel's 174.
    b->setGeometry(4, 12 + 31 * i, 177, 25);
    b->setFocusPolicy(Qt::NoFocus);
    b->setProperty("skinSection", QStringLiteral("BUTTON"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/%1.png").arg(QLatin1String(names[i])), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/%1@2x.png").arg(QLatin1String(names[i])), QSize(32, 32));
    b->setIcon(icon);
  }
  auto* memo = new QPlainTextEdit(box);
  memo->setGeometry(272, 136, 25, 37);
  // Hidden explicitly, so that showing the window later does not bring it up with the other
  // children.
  memo->hide();
  QFrame* p3 = Panel(box, 192, 1, 118, 180, "MENUITEM");
  // Undoes the raised frame that Panel gives.
  p3->setFrameStyle(QFrame::NoFrame);
  p3->setProperty("bevel", QStringLiteral("none"));
  Label(p3, 3, 3, 112, 120,
        "원하는 검색공급자를 클릭하여 추가할 수 있습니다.\n\n추가된 검색공급자를 확인하려면 IE를 "
        "종료후 재실행해주세요.",
        true);
  QLabel* link = Label(p3, 3, 129, 112, 30, "사용 방법 및 문의는 여길 클릭하세요.", true);
  QFont linkFont = font;
  linkFont.setBold(true);
  linkFont.setItalic(true);
  linkFont.setUnderline(true);
  link->setFont(linkFont);
  link->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
  Label(p1, 13, 202, 144, 15, "만든이 KW - quorvel.kr", false);
  QLabel* msg = Label(p1, 196, 202, 42, 15, "등록Ok!", false);
  msg->hide();
  auto* close = new QPushButton(QString::fromUtf8("닫기"), p1);
  close->setGeometry(256, 198, 60, 25);
  close->setProperty("skinSection", QStringLiteral("BUTTON"));
  // Every widget above hangs below window through its parent, so deleting window frees them all.
  return window;
}
