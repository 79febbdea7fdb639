// The real message box, input box and modal dialog, answered by sending keys and clicks to
// them once shown. Run on Qt's offscreen platform by CTest, and by on_x_screens.sh on X
// servers of 800 x 600 to 1280 x 1024 pixels, at scale 1 and 2; with TRASVELO_SCREENSHOTS
// set, the box of a long name is saved there as a picture to look at.
#include "platform/qt_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTest>
#include <QTimer>

using namespace trasvelo;

namespace {

// Acts on the next modal window as soon as it shows.
void whenShown(std::function<void(QWidget*)> act) {
    // The timer has no parent because whenShown returns before the window exists; the callback
    // frees it once it has acted.
    auto* timer = new QTimer;
    // The caller's modal call blocks its own code but runs an event loop, so these ticks are
    // delivered while the window is open.
    timer->setInterval(10);
    // The lambda holds act by copy, since it outlives this call. What act captures by reference
    // must live until the modal call returns.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Null until a modal window is active; the tick then does nothing and the next one looks
        // again.
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopped before act runs, so events handled during act cannot start it a second time
            // on the same window.
            timer->stop();
            // A plain delete here would destroy the timer, and the lambda stored with it, while
            // its own signal is being handled.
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
    void inputBoxAnswers();
    void commandsRunAfterTheChoiceInTurn();
    void pressesWaitForTheCommand();
    void onlyWordsTooWideToFitMayBreak_data();
    void onlyWordsTooWideToFitMayBreak();
    void aLongNameWrapsInASaneBox();
};

void TestQtPrompter::messageBoxAnswers_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK by Enter") << int(MsgButtons::Ok) << int(Qt::Key_Return)
                                 << int(MsgAnswer::Ok);
    // This box has no Cancel button, so Esc has to come back as the refusing answer.
    QTest::newRow("Yes/No by Esc is No")
        << int(MsgButtons::YesNo) << int(Qt::Key_Escape) << int(MsgAnswer::No);
    QTest::newRow("OK/Cancel by Esc is Cancel")
        << int(MsgButtons::OkCancel) << int(Qt::Key_Escape) << int(MsgAnswer::Cancel);
}

void TestQtPrompter::messageBoxAnswers() {
    QFETCH(int, buttons);
    QFETCH(int, key);
    QFETCH(int, answer);
    // One solid colour, so the pixel read back does not depend on how the icon is drawn or scaled.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QtPrompter prompter{QIcon(red)}; // the program hands its own icon in
    QString title, text;
    // Zero is transparent black, which cannot pass for the opaque red expected below.
    QRgb iconColour = 0;
    whenShown([&](QWidget* w) {
        title = w->windowTitle();
        // The cast is unchecked and relies on messageBox putting up a QMessageBox.
        text = static_cast<QMessageBox*>(w)->text();
        iconColour = w->windowIcon().pixmap(16, 16).toImage().pixel(8, 8);
        QTest::keyClick(w, Qt::Key(key));
    });
    // A carriage return alone, character 13, goes in; the box has to show it as a line feed, as
    // the comparison of text expects.
    const MsgAnswer got = prompter.messageBox(QStringLiteral("Error Uno") + QChar(13) + "Dos",
                                              MsgButtons(buttons), MsgIcon::Critical);
    QCOMPARE(int(got), answer);
    QCOMPARE(title, QStringLiteral("TRASVELO"));
    QCOMPARE(text, QStringLiteral("Error Uno\nDos"));
    QCOMPARE(iconColour, qRgb(255, 0, 0));
}

void TestQtPrompter::modalDialogReturnsWhenClosed() {
    QtPrompter prompter;
    QDialog dialog;
    bool wasModal = false;
    whenShown([&](QWidget* w) {
        // Comparing addresses shows that the caller's own dialog was made modal, not another
        // window around it.
        wasModal = w == &dialog;
        // This ends the dialog's loop; without it showModal would not return.
        dialog.reject();
    });
    prompter.showModal(dialog);
    QVERIFY(wasModal);
    QVERIFY(!dialog.isVisible());
}

void TestQtPrompter::inputBoxAnswers() {
    // One prompter answers several times in a row, as the backup asks again after a refused
    // letter: every time the field is empty, whatever was typed the time before.
    struct Step {
        const char* typed;
        enum { Enter, OkButton, CancelButton, Esc } how;
        // Empty both for a cancelled box and for an empty field accepted with Enter, so the result
        // alone does not tell them apart.
        const char* answer;
    };
    // Typed text comes before a cancelled step and after one, so any leftover would show in the
    // next fieldAtShow. The " A:" step shows that the answer is not trimmed.
    const Step steps[] = {
        {"a", Step::Enter, "a"},        {"B", Step::CancelButton, ""}, {"b", Step::Esc, ""},
        {" A:", Step::OkButton, " A:"}, {"", Step::Enter, ""},
    };
    QtPrompter prompter;
    for (const Step& step : steps) {
        QString title, label, fieldAtShow, okText, cancelText;
        // Armed anew in each round, because one whenShown serves one window.
        whenShown([&](QWidget* w) {
            title = w->windowTitle();
            auto* field = w->findChild<QLineEdit*>();
            auto* buttons = w->findChild<QDialogButtonBox*>();
            QAbstractButton* ok = buttons->button(QDialogButtonBox::Ok);
            QAbstractButton* cancel = buttons->button(QDialogButtonBox::Cancel);
            // Read before any key is sent, or it would hold the step's own typing.
            fieldAtShow = field->text();
            label = w->findChild<QLabel*>()->text();
            okText = ok->text();
            cancelText = cancel->text();
            QTest::keyClicks(field, QString::fromUtf8(step.typed));
            switch (step.how) {
            case Step::Enter:
                // Sent to the field and not to a button, as when the user presses Enter straight
                // after typing.
                QTest::keyClick(field, Qt::Key_Return);
                break;
            case Step::OkButton:
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
            case Step::CancelButton:
                QTest::mouseClick(cancel, Qt::LeftButton);
                break;
            case Step::Esc:
                QTest::keyClick(field, Qt::Key_Escape);
                break;
            }
        });
        const QString got =
            prompter.inputBox(QStringLiteral("Introduzca letra") + QChar(13) + "A ó B.", QString());
        QCOMPARE(got, QString::fromUtf8(step.answer));
        QCOMPARE(title, QStringLiteral("TRASVELO"));
        QCOMPARE(label, QStringLiteral("Introduzca letra\nA ó B."));
        QCOMPARE(fieldAtShow, QString());
        QCOMPARE(okText, QStringLiteral("Aceptar"));
        QCOMPARE(cancelText, QStringLiteral("Cancelar"));
        // A window left open would be taken by the next step's timer in place of the new box.
        QVERIFY(!QApplication::activeModalWidget());
    }
}

void TestQtPrompter::commandsRunAfterTheChoiceInTurn() {
    // Two commands chosen by one event (as CmdSalir's two handlers): neither runs inside the
    // call that chose it; they run in the order chosen, the second once the first has
    // returned, not inside the modal dialog the first opened; and that dialog takes keys.
    QtPrompter prompter;
    QStringList ran;
    QDialog dialog;
    bool outOfTime = false;
    prompter.runCommand([&] {
        ran << "first";
        whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QTimer::singleShot(5000, &dialog, [&] {
            outOfTime = true; // Esc never reached the dialog
            dialog.reject();
        });
        prompter.showModal(dialog);
        ran << "first's dialog closed";
    });
    prompter.runCommand([&] { ran << "second"; });
    QVERIFY(ran.isEmpty());
    QTRY_COMPARE(ran, (QStringList{"first", "first's dialog closed", "second"}));
    QVERIFY(!outOfTime);
}

void TestQtPrompter::pressesWaitForTheCommand() {
    // Keys typed after the choice and before its command runs are dropped, shortcuts too, as
    // the window blocked by the command's dialog would drop them; once the command has run,
    // the window takes them again.
    QtPrompter prompter;
    QLineEdit field;
    int shortcuts = 0;
    QShortcut f5(QKeySequence(Qt::Key_F5), &field);
    QObject::connect(&f5, &QShortcut::activated, [&shortcuts] { ++shortcuts; });
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.activateWindow();
    field.setFocus();
    bool ran = false;
    prompter.runCommand([&ran] { ran = true; });
    QTest::keyClick(&field, Qt::Key_X);
    QTest::keyClick(&field, Qt::Key_F5);
    QTest::mouseDClick(&field, Qt::LeftButton);
    QVERIFY(!ran);
    QCOMPARE(field.text(), QString());
    QCOMPARE(shortcuts, 0);
    QTRY_VERIFY(ran);
    QTest::keyClick(&field, Qt::Key_Y);
    QTest::keyClick(&field, Qt::Key_F5);
    QCOMPARE(field.text(), QStringLiteral("y"));
    QCOMPARE(shortcuts, 1);
}

void TestQtPrompter::onlyWordsTooWideToFitMayBreak_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("breakable"); // "|" where a zero-width space goes
    // Words measured at 10 pixels a character, and 80 the widest that fits.
    QTest::newRow("words that fit") << "Se ha añadido «Hola»"
                                    << "Se ha añadido «Hola»";
    QTest::newRow("one that does not") << "El archivo «Larguísimo» y más"
                                       << "El archivo «|L|a|r|g|u|í|s|i|m|o|» y más";
    QTest::newRow("line breaks and spaces kept") << "Uno\nDiecinueve  Cinco\n"
                                                 << "Uno\nD|i|e|c|i|n|u|e|v|e  Cinco\n";
    // A letter and its accent, or a character of two code units, never come apart.
    QTest::newRow("accents apart from their letter")
        << QString("Que\u0301 ae\u0301i\u0301o\u0301u\u0301ae\u0301i\u0301o\u0301u\u0301")
        << QString("Que\u0301 a|e\u0301|i\u0301|o\u0301|u\u0301|a|e\u0301|i\u0301|o\u0301|u\u0301");
    QTest::newRow("characters beyond the first plane")
        << QString::fromUtf8("😀😀😀😀😀😀") << QString::fromUtf8("😀|😀|😀|😀|😀|😀");
}

void TestQtPrompter::onlyWordsTooWideToFitMayBreak() {
    QFETCH(QString, text);
    QFETCH(QString, breakable);
    const QString got = breakableLongWords(text, 80, [](QStringView word) {
        return int(QString(word.toString()).normalized(QString::NormalizationForm_C).size()) * 10;
    });
    QCOMPARE(QString(got).replace(QChar(0x200B), QLatin1Char('|')), breakable);
}

// A name of 251 letters, as a file opened from the file manager brings it: the notice box
// keeps the width Qt gives any long message (half the screen, 500 pixels at most) and wraps
// the name inside it, whole; a screen reader reads it without the marks where it breaks.
void TestQtPrompter::aLongNameWrapsInASaneBox() {
    QString name;
    for (int i = 0; i < 251; ++i)
        name += QChar(QLatin1Char(char('a' + i % 26)));
    const QString notice =
        QStringLiteral("Se ha añadido «%1.pre» a sus temarios con el nombre «Aaaa».").arg(name);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QtPrompter prompter;
    QRect box, room, text;
    QString shown, spoken;
    whenShown([&](QWidget* w) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* label = w->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        box = w->frameGeometry();
        room = label->contentsRect();
        // The text laid out in the label's room as the label lays it out.
        text = label->fontMetrics().boundingRect(room, int(label->alignment()) | Qt::TextWordWrap,
                                                 label->text());
        shown = label->text().remove(QChar(0x200B));
        spoken = label->accessibleName();
        const QByteArray pictures = qgetenv("TRASVELO_SCREENSHOTS");
        if (!pictures.isEmpty())
            w->grab().save(QDir(QString::fromLocal8Bit(pictures))
                               .filePath(QStringLiteral("aviso-%1x%2-%3.png")
                                             .arg(screen.width())
                                             .arg(screen.height())
                                             .arg(qApp->devicePixelRatio())));
        QTest::keyClick(w, Qt::Key_Return);
    });
    prompter.messageBox(notice, MsgButtons::Ok, MsgIcon::Information);
    QVERIFY2(box.width() <= qMin(screen.width() / 2, 500) + 20,
             qPrintable(QStringLiteral("a box %1 wide on a screen of %2")
                            .arg(box.width())
                            .arg(screen.width())));
    QVERIFY(screen.contains(box));
    QVERIFY2(room.contains(text), qPrintable(QStringLiteral("text %1x%2 in a label of %3x%4")
                                                 .arg(text.width())
                                                 .arg(text.height())
                                                 .arg(room.width())
                                                 .arg(room.height())));
    QCOMPARE(shown, notice);
    QCOMPARE(spoken, notice);
}

QTEST_MAIN(TestQtPrompter)
#include "test_qt_prompter.moc"
