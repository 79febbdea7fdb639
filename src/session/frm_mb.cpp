#include "session/frm_mb.h"

#include "platform/prompter.h"
#include "resources/catalogue.h"
#include "resources/pictures.h"
#include "session/answers.h"
#include "window/accessibility.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace trasvelo {

FrmMB::FrmMB(const DialogContext& context, int errOAci, int nuPre)
    : ProgramDialog(context, "FrmMB", 4485, 900), ErrOAci(errOAci), NuPre(nuPre) {
    setBackground(colours::Red);

    EtiEA = addControl<QLabel>("EtiEA", {120, 0, 4335, 255});
    QPalette pal = EtiEA->palette();
    pal.setColor(QPalette::WindowText, colours::White);
    EtiEA->setPalette(pal);

    Picture1 = addControl<QLabel>("Picture1", {240, 360, 495, 495});
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setPixmap(QPixmap::fromImage(pictures::programIcon(Picture1->devicePixelRatioF())));

    CmdCC = addControl<QPushButton>("CmdCC", {2160, 480, 1215, 375});
    CmdCC->setDefault(true);
    CmdCC->setFocus();
    connect(CmdCC, &QPushButton::clicked, this, &QDialog::reject);

    // Load: place, the text, the button's caption.
    placeBy(FeedbackXDivisor, FeedbackYDivisor);
    EtiEA->setText(feedbackText(ErrOAci, NuPre));
    CmdCC->setText(msg(8));

    // A screen reader reads the feedback as an alert as soon as it shows; the focus stays on
    // CmdCC, so Enter or Esc close it as before.
    accessibility::markDecoration(Picture1);
    accessibility::makeAlert(this, EtiEA->text());
}

namespace {

// Runs a function once: when the dialog it watches receives its Show event (after the
// window has been made and laid out, before it is mapped and before the screen reader's
// alert: a filter installed later runs first), or when asked, if it has not run by then.
class BeforeShowing : public QObject {
  public:
    BeforeShowing(QDialog& dialog, std::function<void()> run) : run_(std::move(run)) {
        dialog.installEventFilter(this);
    }
    void runIfPending() {
        if (!run_)
            return;
        const std::function<void()> run = std::move(run_);
        run_ = nullptr;
        run();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            runIfPending();
        return false;
    }

  private:
    std::function<void()> run_;
};

} // namespace

void showFrmMB(Prompter& prompter, const DialogContext& context, int ErrOAci, int NuPre,
               const std::function<void()>& beforeShowing) {
    FrmMB dialog(context, ErrOAci, NuPre);
    BeforeShowing hook(dialog, beforeShowing);
    prompter.showModal(dialog);
    hook.runIfPending(); // also when the dialog was never shown
}

} // namespace trasvelo
