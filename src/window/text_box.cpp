/*
 * A text box that limits input to a maximum length and to characters cp1252 can encode, and
 * reports left clicks. Typing, input methods and pasting all go through admissible(), which counts
 * a line break as two characters; setText() does not apply the limit.
 */
#include "window/text_box.h"

#include "topics/cp1252.h"
#include "topics/regpre.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>

namespace trasvelo {
namespace {

// Each line break counts twice: "ab", a break and "cd" are 5 characters and count as 6.
int storedLengthOf(const QString& plain) {
    return int(plain.size() + plain.count(QLatin1Char('\n')));
}

} // namespace

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setUndoRedoEnabled(true);
}

QString TextBox::text() const {
    // The raw text: plain text would turn a typed no-break space (0xA0) into a space.
    return withStoredLineBreaks(document()->toRawText());
}

void TextBox::setText(const QString& text) {
    // Compared with the raw text the box holds: plain text would read a no-break space as a
    // space and keep the last question's text on screen.
    const QString stored = withStoredLineBreaks(text);
    if (this->text() == stored)
        return;
    QString t = stored;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(t);
}

void TextBox::setLocked(bool locked) {
    setReadOnly(locked);
    // Must follow setReadOnly(), which sets interaction flags of its own; these keep keyboard
    // selection in a locked box.
    if (locked)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

int TextBox::storedLength() const {
    return storedLengthOf(toPlainText());
}

// Returns the part of the input that may go in: characters cp1252 lacks are skipped, and the text
// is cut at the first one that no longer fits. The selection counts as free room because the input
// replaces it. With a limit of 10, a stored length of 9 and 2 selected, room is 3, so "a", a break
// and "b" give "a" and the break.
QString TextBox::admissible(const QString& typed) const {
    const QTextCursor c = textCursor();
    const int selected =
        storedLengthOf(c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    int room = maxTyped_ - (storedLength() - selected);
    QString out;
    for (QChar ch : typed) {
        if (ch == QLatin1Char('\r'))
            continue;
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = QLatin1Char('\n');
        if (ch != QLatin1Char('\n') && !cp1252::canEncode(ch))
            continue;
        const int cost = ch == QLatin1Char('\n') ? 2 : 1;
        if (cost > room)
            break;
        room -= cost;
        out.append(ch);
    }
    return out;
}

void TextBox::keyPressEvent(QKeyEvent* e) {
    if (!isReadOnly()) {
        const bool isBreak = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const QString typed = isBreak ? QStringLiteral("\n") : e->text();
        const bool printable = isBreak || (!typed.isEmpty() && typed.at(0).isPrint());
        if (printable && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // A refused key is dropped whole, with a beep. Keys without a printable character,
            // such as Backspace, and those with Ctrl or Alt skip this test.
            if (admissible(typed) != typed) {
                QApplication::beep();
                e->accept();
                return;
            }
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextBox::inputMethodEvent(QInputMethodEvent* e) {
    // Dead keys and compose sequences commit their character here.
    if (!isReadOnly() && !e->commitString().isEmpty()) {
        const QString allowed = admissible(e->commitString());
        if (allowed != e->commitString()) {
            QApplication::beep();
            // The event is rebuilt with the same preedit text and replacement range; only the
            // committed text is cut.
            QInputMethodEvent trimmed(e->preeditString(), e->attributes());
            trimmed.setCommitString(allowed, e->replacementStart(), e->replacementLength());
            QPlainTextEdit::inputMethodEvent(&trimmed);
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void TextBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText())
        return;
    // Unlike a refused key, a paste still inserts the part that is allowed.
    const QString allowed = admissible(source->text());
    if (allowed != source->text())
        QApplication::beep();
    if (!allowed.isEmpty())
        insertPlainText(allowed);
}

void TextBox::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    QPlainTextEdit::mousePressEvent(e);
}

void TextBox::mouseReleaseEvent(QMouseEvent* e) {
    // A click needs the left button pressed and released, with the release inside the viewport;
    // dragging out of the box cancels it.
    const bool click = pressed_ && e->button() == Qt::LeftButton &&
                       viewport()->rect().contains(e->position().toPoint());
    pressed_ = false;
    QPlainTextEdit::mouseReleaseEvent(e);
    if (click)
        emit clicked();
}

} // namespace trasvelo
