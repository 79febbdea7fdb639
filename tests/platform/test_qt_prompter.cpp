// The real message box and modal dialog, answered by sending keys to them once shown.
#include "platform/qt_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace trasvelo;

namespace {

// Acts on the next modal window as soon as it shows.
void whenShown(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

} // namespace

class TestQtPrompter : public QObject {
    Q_OBJECT
  private slots:
    void messageBoxAnswers_data();
    void messageBoxAnswers();
    void modalDialogReturnsWhenClosed();
};

void TestQtPrompter::messageBoxAnswers_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK by Enter") << int(MsgButtons::Ok) << int(Qt::Key_Return)
                                 << int(MsgAnswer::Ok);
    QTest::newRow("Yes/No by Esc is No")
        << int(MsgButtons::YesNo) << int(Qt::Key_Escape) << int(MsgAnswer::No);
    QTest::newRow("OK/Cancel by Esc is Cancel")
        << int(MsgButtons::OkCancel) << int(Qt::Key_Escape) << int(MsgAnswer::Cancel);
}

void TestQtPrompter::messageBoxAnswers() {
    QFETCH(int, buttons);
    QFETCH(int, key);
    QFETCH(int, answer);
    QtPrompter prompter;
    QString title, text;
    whenShown([&](QWidget* w) {
        title = w->windowTitle();
        text = static_cast<QMessageBox*>(w)->text();
        QTest::keyClick(w, Qt::Key(key));
    });
    const MsgAnswer got = prompter.messageBox(QStringLiteral("Error Uno") + QChar(13) + "Dos",
                                              MsgButtons(buttons), MsgIcon::Critical);
    QCOMPARE(int(got), answer);
    QCOMPARE(title, QStringLiteral("TRASVELO"));
    QCOMPARE(text, QStringLiteral("Error Uno\nDos"));
}

void TestQtPrompter::modalDialogReturnsWhenClosed() {
    QtPrompter prompter;
    QDialog dialog;
    bool wasModal = false;
    whenShown([&](QWidget* w) {
        wasModal = w == &dialog;
        dialog.reject();
    });
    prompter.showModal(dialog);
    QVERIFY(wasModal);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestQtPrompter)
#include "test_qt_prompter.moc"
