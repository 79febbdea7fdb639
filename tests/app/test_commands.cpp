// Every menu entry and button of the main window runs its handler as a command of the
// prompter (Prompter::runCommand), the one way the real program lets whatever chose it, a
// screen reader's action included, have its answer before the handler's dialogs open.
#include "harness.h"

#include "window/frm_pr.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::testing;

class TestCommands : public QObject {
    Q_OBJECT
  private slots:
    void everyEntryAndButtonRunsAsACommand();
    void theCommandIsTheHandler();
};

void TestCommands::everyEntryAndButtonRunsAsACommand() {
    Harness h;
    QVERIFY(h.start());
    h.prompter.holdCommands(true);
    struct Choice {
        QString name;
        std::function<void()> choose;
        size_t commands;
    };
    QList<Choice> choices;
    for (QAction* entry : h.main->menuEntries())
        if (!entry->isSeparator() && !entry->menu())
            choices.append({entry->objectName(), [entry] { entry->trigger(); }, 1});
    QCOMPARE(choices.size(), 17);
    // Buttons of the other activities too (CmdGuaPre is disabled while idle).
    for (QPushButton* button : {h.main->CmdGuaPre, h.main->CmdSeguir, h.main->CmdHlp})
        choices.append({button->objectName(),
                        [button] {
                            button->setEnabled(true);
                            button->click();
                        },
                        1});
    // CmdSalir leaves the activity, then the journal hears of it: two commands, in that order.
    choices.append({QStringLiteral("CmdSalir"), [&h] { h.main->CmdSalir->click(); }, 2});
    for (const Choice& c : choices) {
        c.choose();
        QVERIFY2(h.prompter.takeHeldCommands().size() == c.commands, qPrintable(c.name));
        // Nothing of the handler ran inside the choice.
        QVERIFY2(h.prompter.log().isEmpty(), qPrintable(c.name));
        QCOMPARE(h.ender.ends, 0);
        QVERIFY2(h.starter.started.isEmpty(), qPrintable(c.name));
    }
}

void TestCommands::theCommandIsTheHandler() {
    // The command kept is the entry's handler: run, it shows the chooser.
    Harness h;
    QVERIFY(h.start());
    h.prompter.holdCommands(true);
    h.main->MenSes->trigger();
    std::vector<std::function<void()>> held = h.prompter.takeHeldCommands();
    QCOMPARE(held.size(), size_t(1));
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::pressKey(Qt::Key_Escape));
    held.front()();
    QVERIFY(h.prompter.allShown());
}

QTEST_MAIN(TestCommands)
#include "test_commands.moc"
