// The main window: start-up, menus, views, the CmdSalir action and the keys.
#include "harness.h"

#include "app/text_box.h"
#include "resources/catalogue.h"
#include "resources/pictures.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::testing;

// Starts the program in the harness and presses Esc on the idle main window, which must end the
// program exactly once.
class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void escInIdleEndsTheProgram();
};

void TestMainWindow::escInIdleEndsTheProgram() {
    Harness h;
    QVERIFY(h.start());
    QTest::keyClick(h.main.get(), Qt::Key_Escape);
    QCOMPARE(h.ender.ends, 1);
    // No prompt was queued before the key, so the ending must come without a question to the user.
    QCOMPARE(h.prompter.verify(), QString());
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
