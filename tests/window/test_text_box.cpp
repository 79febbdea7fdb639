// The question and answer boxes: length limit, line breaks, locking and refused characters.
#include "scripted_prompter.h"
#include "window/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

using namespace trasvelo;
using trasvelo::testing::typeInto;

namespace {

// A box inside a shown window with the keyboard focus, ready for typing.
struct TypingBox {
    QWidget window;
    // The window is the parent of the box and deletes it when the fixture goes out of scope, so
    // nothing here deletes it by hand.
    TextBox* box = new TextBox(&window);
    TypingBox() {
        box->setGeometry(0, 0, 300, 100);
        window.show();
        // Keyboard focus needs an active window, so the window is shown and activated before
        // setFocus().
        QApplication::setActiveWindow(&window);
        box->setFocus();
        // A locked box drops typed text, so the fixture unlocks it whatever state it starts in.
        box->setLocked(false);
    }
    // Delivers the text in an input method event instead of key presses. sendEvent() returns only
    // after the box has handled it, so the event can live on the stack.
    void commit(const QString& s) {
        QInputMethodEvent e;
        e.setCommitString(s);
        QApplication::sendEvent(box, &e);
    }
};

} // namespace

class TestTextBox : public QObject {
    Q_OBJECT
  private slots:
    void typingStopsAt597();
    void lineBreakCountsTwoAndReadsAsCrLf();
    void programTextShowsWhole();
    void programTextReplacesAnyOtherText_data();
    void programTextReplacesAnyOtherText();
    void pasteIsCutToTheRoomLeft();
    void charactersWithoutAByteAreRefused();
    void composedCharactersAreTyped();
    void lockedBoxCanBeSelectedButNotChanged();
    void clickIsSignalled();
};

// Of the 600 characters typed, the last three are dropped and 597 stay.
void TestTextBox::typingStopsAt597() {
    TypingBox t;
    typeInto(t.box, QString(600, 'a'));
    QCOMPARE(t.box->text(), QString(597, 'a'));
    // Replacing a selection frees its room.
    t.box->selectAll();
    // The box is full at this point, so these two characters fit only if the selected text is
    // counted as free room.
    typeInto(t.box, QStringLiteral("ñ¿"));
    QCOMPARE(t.box->text(), QStringLiteral("ñ¿"));
}

// 594 characters and a line break make 596. A second break would make 598 and is refused whole,
// then "c" takes the last place and "d" is dropped.
void TestTextBox::lineBreakCountsTwoAndReadsAsCrLf() {
    TypingBox t;
    typeInto(t.box, QString(594, 'b'));
    QTest::keyClick(t.box, Qt::Key_Return);
    QCOMPARE(t.box->storedLength(), 596);
    QTest::keyClick(t.box, Qt::Key_Return); // needs two, only one left
    typeInto(t.box, QStringLiteral("cd"));
    QCOMPARE(t.box->text(), QString(594, 'b') + QStringLiteral("\r\nc"));
    QCOMPARE(t.box->storedLength(), 597);
}

void TestTextBox::programTextShowsWhole() {
    // This box is neither shown nor unlocked, since setText() needs neither. The text is 1 + 2 + 1
    // + 596 = 600 long, three over the typing limit, and must come back uncut.
    TextBox box;
    const QString field = QStringLiteral("x\r\ny") + QString(596, ' ');
    box.setText(field);
    QCOMPARE(box.text(), field);
    QCOMPARE(box.text().size(), 600);
}

// QTextDocument::toPlainText() gives a no-break space back as a plain space. A setText() that
// skipped equal texts by that comparison would miss the change in the first two rows.
void TestTextBox::programTextReplacesAnyOtherText_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("no-break space, then space") << "x\u00A0y"
                                                << "x y";
    QTest::newRow("space, then no-break space") << "x y"
                                                << "x\u00A0y";
    QTest::newRow("line break, then no-break space") << "x\r\ny"
                                                     << "x\u00A0y";
    QTest::newRow("the same text") << "x\u00A0y"
                                   << "x\u00A0y";
}

void TestTextBox::programTextReplacesAnyOtherText() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    TextBox box;
    box.setText(before);
    QCOMPARE(box.text(), before);
    box.setText(after);
    QCOMPARE(box.text(), after);
}

// With 590 characters in place there is room for 7 of the 9 pasted ones, so the paste is shortened
// and not refused.
void TestTextBox::pasteIsCutToTheRoomLeft() {
    TypingBox t;
    typeInto(t.box, QString(590, 'a'));
    QApplication::clipboard()->setText(QStringLiteral("123456789"));
    t.box->paste();
    QCOMPARE(t.box->text(), QString(590, 'a') + QStringLiteral("1234567"));
}

// Each refused character is dropped alone and its neighbours stay: "α€ñ" leaves "€ñ", and the
// paste adds only "a" and "b". Typing, commit and paste are each tried.
void TestTextBox::charactersWithoutAByteAreRefused() {
    TypingBox t;
    typeInto(t.box, QStringLiteral("α€ñ"));
    QCOMPARE(t.box->text(), QStringLiteral("€ñ"));
    t.commit(QStringLiteral("ж"));
    QApplication::clipboard()->setText(QStringLiteral("a\u4E2Db"));
    t.box->paste();
    QCOMPARE(t.box->text(), QStringLiteral("€ñab"));
}

void TestTextBox::composedCharactersAreTyped() {
    // Dead keys and compose sequences arrive as committed strings.
    TypingBox t;
    t.commit(QStringLiteral("á"));
    typeInto(t.box, QStringLiteral("rbol ¡sí! ¿Ñu?"));
    QCOMPARE(t.box->text(), QStringLiteral("árbol ¡sí! ¿Ñu?"));
}

void TestTextBox::lockedBoxCanBeSelectedButNotChanged() {
    TypingBox t;
    t.box->setText(QStringLiteral("respuesta"));
    t.box->setLocked(true);
    typeInto(t.box, QStringLiteral("zz"));
    QCOMPARE(t.box->text(), QStringLiteral("respuesta"));
    // Locking must not disable the box, because a disabled widget takes no mouse or keyboard input
    // and its text could not be selected.
    QVERIFY(t.box->isEnabled());
    QVERIFY(t.box->textInteractionFlags() & Qt::TextSelectableByMouse);
    t.box->selectAll();
    QCOMPARE(t.box->textCursor().selectedText(), QStringLiteral("respuesta"));
}

void TestTextBox::clickIsSignalled() {
    TypingBox t;
    int clicks = 0;
    QObject::connect(t.box, &TextBox::clicked, [&] { ++clicks; });
    // In a scroll area the viewport is the child that receives mouse events, so the click goes
    // there and not to the box itself.
    QTest::mouseClick(t.box->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicks, 1);
}

QTEST_MAIN(TestTextBox)
#include "test_text_box.moc"
