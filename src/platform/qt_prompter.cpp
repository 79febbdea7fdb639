#include "platform/qt_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QInputDialog>
#include <QMessageBox>

namespace trasvelo {
namespace {

const QString kTitle = QStringLiteral("TRASVELO");

// Messages use a carriage return alone as their line break.
QString forDisplay(QString text) {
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

MsgAnswer QtPrompter::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon) {
    QMessageBox box(parent_);
    box.setWindowTitle(kTitle);
    box.setWindowIcon(windowIcon_);
    box.setTextFormat(Qt::PlainText);
    box.setText(forDisplay(text));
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
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

void QtPrompter::showModal(QDialog& dialog) {
    dialog.exec();
}

} // namespace trasvelo
