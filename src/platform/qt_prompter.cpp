#include "platform/qt_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextBoundaryFinder>

namespace trasvelo {
namespace {

const QString kTitle = QStringLiteral("TRASVELO");

// Messages use a carriage return alone as their line break.
QString forDisplay(QString text) {
    // Pairs go first: if lone returns were replaced first, "A\r\nB" would become "A\n\nB" and show
    // an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(13), QChar(10));
    return text;
}

// Drops the user's presses, and the shortcuts they would start, as a window blocked by a
// modal dialog does. Releases pass: a release without its press changes nothing.
class InputHold : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept(); // the key is "taken": no shortcut runs, and the press is dropped
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
};

const QChar ZeroWidthSpace(0x200B);

// The widest a word of a message box's text may be and still fit on a line of the box: the
// box grows to at most half the screen, and to 500 pixels (Qt's own limit before it wraps
// the text), less the room of its icon and margins.
int widestWord(const QWidget* parent) {
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 800;
    return qMin(screenWidth / 2, 500) - 100;
}

} // namespace

QtPrompter::QtPrompter(QIcon windowIcon)
    : windowIcon_(std::move(windowIcon)), hold_(std::make_unique<InputHold>()) {}

QtPrompter::~QtPrompter() {
    if (qApp)
        qApp->removeEventFilter(hold_.get());
}

void QtPrompter::runCommand(const std::function<void()>& command) {
    waiting_.push_back(command);
    if (waiting_.size() > 1)
        return; // their turn is already asked for
    qApp->installEventFilter(hold_.get());
    QMetaObject::invokeMethod(
        hold_.get(), [this] { runWaiting(); }, Qt::QueuedConnection);
}

void QtPrompter::runWaiting() {
    // The commands' own dialogs take the user's presses.
    qApp->removeEventFilter(hold_.get());
    std::vector<std::function<void()>> turn;
    turn.swap(waiting_);
    for (const std::function<void()>& command : turn)
        command();
}

QString breakableLongWords(const QString& text, int widest,
                           const std::function<int(QStringView)>& widthOf) {
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QStringView word = QStringView(text).mid(at, end - at);
        if (word.isEmpty() || widthOf(word) <= widest) {
            out += word;
        } else {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word.toString());
            qsizetype from = 0;
            for (qsizetype to = characters.toNextBoundary(); to > 0;
                 to = characters.toNextBoundary()) {
                if (from > 0)
                    out += ZeroWidthSpace;
                out += word.mid(from, to - from);
                from = to;
            }
        }
        while (end < text.size() && text.at(end).isSpace())
            out += text.at(end++);
        at = end;
    }
    return out;
}

MsgAnswer QtPrompter::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon) {
    QMessageBox box(parent_);
    box.setWindowTitle(kTitle);
    box.setWindowIcon(windowIcon_);
    box.setTextFormat(Qt::PlainText);
    const QString shown = forDisplay(text);
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics metrics = label ? label->fontMetrics() : box.fontMetrics();
    const QString breakable =
        breakableLongWords(shown, widestWord(parent_), [&metrics](QStringView word) {
            return metrics.horizontalAdvance(word.toString());
        });
    box.setText(breakable);
    // A screen reader reads the text as it was, without the marks where it may break.
    if (label && breakable != shown)
        label->setAccessibleName(shown);
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    // Spanish captions on the buttons.
    if (auto* b = box.button(QMessageBox::Ok))
        b->setText(QStringLiteral("Aceptar"));
    if (auto* b = box.button(QMessageBox::Cancel))
        b->setText(QStringLiteral("Cancelar"));
    if (auto* b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("&Sí"));
    if (auto* b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("&No"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    default:
        // Esc or the close box on a Yes/No box: neither Yes nor a confirmation.
        if (buttons == MsgButtons::YesNo)
            return box.clickedButton() == box.button(QMessageBox::Yes) ? MsgAnswer::Yes
                                                                       : MsgAnswer::No;
        if (buttons == MsgButtons::OkCancel)
            return box.clickedButton() == box.button(QMessageBox::Ok) ? MsgAnswer::Ok
                                                                      : MsgAnswer::Cancel;
        return MsgAnswer::Ok;
    }
}

QString QtPrompter::inputBox(const QString& prompt, const QString& defaultText) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(kTitle);
    dialog.setLabelText(forDisplay(prompt));
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("Aceptar"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // A cancel and an accepted empty text both compare equal to "", so the caller cannot tell them
    // apart.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

void QtPrompter::showModal(QDialog& dialog) {
    dialog.exec();
}

} // namespace trasvelo
