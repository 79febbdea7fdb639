/*
 * Answers the program's prompts from a queue that the test fills beforehand. Each prompt is logged
 * first and then matched by next() against the front of the queue, so expectations must be queued
 * in the order the prompts will come. A mismatch goes into problems_ and the prompt still returns,
 * with a fallback answer. Dialogs are really shown, and the queued action works on the live
 * window; the functions in user build such actions. After the run, verify() reports the recorded
 * problems and whatever is left in the queue.
 */
#include "scripted_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace trasvelo::testing {
namespace {

QString kindName(ScriptedPrompter::Shown::Kind k) {
    switch (k) {
    case ScriptedPrompter::Shown::Message:
        return QStringLiteral("message box");
    case ScriptedPrompter::Shown::Input:
        return QStringLiteral("input box");
    case ScriptedPrompter::Shown::Dialog:
        return QStringLiteral("dialog");
    }
    return {};
}

} // namespace

ScriptedPrompter& ScriptedPrompter::expectMessage(const QString& text, MsgButtons buttons,
                                                  MsgIcon icon, MsgAnswer answer) {
    return expectMessageWhile(text, buttons, icon, answer, {});
}

ScriptedPrompter& ScriptedPrompter::expectMessageWhile(const QString& text, MsgButtons buttons,
                                                       MsgIcon icon, MsgAnswer answer,
                                                       std::function<void()> whileShown) {
    Expected e{Shown::Message, text, buttons, icon, answer, {}, {}, std::move(whileShown)};
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectInput(const QString& prompt, const QString& answer) {
    Expected e{Shown::Input, prompt, MsgButtons::Ok, MsgIcon::None, MsgAnswer::Ok, answer, {}, {}};
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectDialog(const QString& objectName, DialogAction action) {
    Expected e{Shown::Dialog, objectName, MsgButtons::Ok,    MsgIcon::None,
               MsgAnswer::Ok, {},         std::move(action), {}};
    queue_.push_back(std::move(e));
    return *this;
}

// The front entry is used up even when it does not match. With A and B queued, showing X and then
// B gives one problem, as X is held against A and B still matches. An extra prompt before A shifts
// the ones after it too, so the first problem is the one to look at.
std::optional<ScriptedPrompter::Expected> ScriptedPrompter::next(Shown::Kind kind,
                                                                 const QString& text) {
    if (queue_.empty()) {
        problems_ << QStringLiteral("unexpected %1: \"%2\"").arg(kindName(kind), text);
        return std::nullopt;
    }
    Expected e = std::move(queue_.front());
    queue_.pop_front();
    if (e.kind != kind || e.text != text) {
        problems_ << QStringLiteral("expected %1 \"%2\" but got %3 \"%4\"")
                         .arg(kindName(e.kind), e.text, kindName(kind), text);
        return std::nullopt;
    }
    return e;
}

MsgAnswer ScriptedPrompter::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon) {
    log_.append({Shown::Message, text, buttons, icon});
    auto e = next(Shown::Message, text);
    // Without a matching entry the box gets the declining answer its buttons allow: No, Cancel, or
    // Ok where neither of those button sets is shown.
    if (!e)
        return buttons == MsgButtons::YesNo      ? MsgAnswer::No
               : buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel
                                                 : MsgAnswer::Ok;
    // Wrong buttons or a wrong icon are only recorded; the scripted answer is still given, unlike
    // after a wrong text.
    if (e->buttons != buttons || e->icon != icon)
        problems_ << QStringLiteral("message \"%1\" shown with other buttons or icon").arg(text);
    // The entry has already left the queue, so a prompt raised from whileShown is matched against
    // the next expectation.
    if (e->whileShown)
        e->whileShown();
    return e->answer;
}

QString ScriptedPrompter::inputBox(const QString& prompt, const QString&) {
    log_.append({Shown::Input, prompt});
    auto e = next(Shown::Input, prompt);
    return e ? e->input : QString();
}

void ScriptedPrompter::showModal(QDialog& dialog) {
    log_.append({Shown::Dialog, dialog.objectName()});
    auto e = next(Shown::Dialog, dialog.objectName());
    // Set before show(), because Qt does not apply a change of modality to a visible window.
    dialog.setModal(true);
    dialog.show();
    // show() returns without an event loop of its own, so pending events are handled here before
    // the action works on the window.
    QApplication::processEvents();
    if (e && e->action)
        e->action(dialog);
    // A dialog the script left open is rejected, so the caller gets control back with a result. It
    // is reported only if it was expected; otherwise next() has already recorded it.
    if (dialog.isVisible()) {
        if (e)
            problems_
                << QStringLiteral("dialog %1 still open after the script").arg(dialog.objectName());
        dialog.reject();
    }
}

QString ScriptedPrompter::verify() const {
    QStringList all = problems_;
    for (const Expected& e : queue_)
        all << QStringLiteral("expected %1 never shown: \"%2\"").arg(kindName(e.kind), e.text);
    return all.join(QLatin1Char('\n'));
}

// Ending the hold does not run what was kept; the test has to fetch it with takeHeldCommands() and
// run it.
void ScriptedPrompter::runCommand(const std::function<void()>& command) {
    if (holding_)
        held_.push_back(command);
    else
        command();
}

std::vector<std::function<void()>> ScriptedPrompter::takeHeldCommands() {
    std::vector<std::function<void()>> taken;
    // held_ is empty before the test runs the first command, so commands held meanwhile collect in
    // a fresh list.
    taken.swap(held_);
    return taken;
}

// The holding state and the commands kept so far survive this.
void ScriptedPrompter::clear() {
    queue_.clear();
    log_.clear();
    problems_.clear();
}

void typeInto(QWidget* target, const QString& text) {
    for (QChar ch : text) {
        if (ch == QLatin1Char('\n')) {
            QTest::keyClick(target, Qt::Key_Return);
            continue;
        }
        // Qt's key codes for printable ASCII equal the upper-case character, so 'a' is sent as
        // 0x41, Key_A, with the text "a". Others, such as 'ñ', go as Key_unknown and count only
        // through their text.
        const bool ascii = ch.unicode() >= 0x20 && ch.unicode() < 0x7F;
        const Qt::Key key = ascii ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        const Qt::KeyboardModifiers mods =
            ascii && ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Press, target, key, QString(ch), mods);
        QTest::sendKeyEvent(QTest::Release, target, key, QString(ch), mods);
    }
}

namespace user {

DialogAction pressKey(int key, Qt::KeyboardModifiers modifiers) {
    return [key, modifiers](QDialog& d) {
        QWidget* target = d.focusWidget() ? d.focusWidget() : &d;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    };
}

DialogAction clickButton(const QString& objectName) {
    // The button is looked up when the action runs, not when the script is built. If it is missing
    // nothing is clicked, and showModal() reports the dialog unless something else closes it.
    return [objectName](QDialog& d) {
        auto* b = d.findChild<QAbstractButton*>(objectName);
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
    };
}

DialogAction closeBox() {
    return [](QDialog& d) { d.close(); };
}

DialogAction chooseEntry(const QString& text) {
    return [text](QDialog& d) {
        auto* list = d.findChild<QListWidget*>();
        if (!list)
            return;
        const auto items = list->findItems(text, Qt::MatchExactly);
        if (items.isEmpty())
            return;
        // Scrolling comes first because visualItemRect() is relative to the viewport: an entry out
        // of view would be clicked outside it.
        list->scrollToItem(items.first());
        const QRect r = list->visualItemRect(items.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    };
}

DialogAction typeText(const QString& objectName, const QString& text) {
    return [objectName, text](QDialog& d) {
        QWidget* target =
            objectName.isEmpty() ? d.focusWidget() : d.findChild<QWidget*>(objectName);
        if (target)
            typeInto(target, text);
    };
}

DialogAction inspect(std::function<void(QDialog&)> look, DialogAction then) {
    return [look = std::move(look), then = std::move(then)](QDialog& d) {
        look(d);
        if (then)
            then(d);
    };
}

DialogAction sequence(QList<DialogAction> actions) {
    return [actions = std::move(actions)](QDialog& d) {
        for (const DialogAction& a : actions) {
            // Once an action has closed the dialog, the rest of the script is dropped rather than
            // played on a hidden window.
            if (!d.isVisible())
                break;
            a(d);
        }
    };
}

} // namespace user

} // namespace trasvelo::testing
