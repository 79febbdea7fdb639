/*
 * Builds the main window, lays it out in twips, switches its controls with the work mode and turns
 * keys into signals. The constructor makes controls and menus without captions; placeOnScreen then
 * sets the outer size and load fills in texts and help data. Resizes and paints both end in
 * Dimensiones, which computes layout_ from the frame size and the previous layout_. Keys arrive
 * through a filter on the whole application, which passes new presses in this window to keyDown.
 * Modo decides what CmdSalir does and whether the answer keys work.
 */
#include "window/frm_pr.h"

#include "platform/services.h"
#include "resources/catalogue.h"
#include "resources/pictures.h"
#include "topics/modarch.h"
#include "window/accessibility.h"
#include "window/text_box.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace trasvelo {
namespace {

// The client area below the menu bar. It lays the window out again whenever it is
// painted, as the window does on every resize; unchanged places cost nothing.
class Surface : public QWidget {
  public:
    // Without the automatic fill, the palette colour that setBackground puts on this widget would
    // not be painted.
    explicit Surface(FrmPr* owner) : QWidget(owner), owner_(owner) { setAutoFillBackground(true); }

  protected:
    // Laying out inside a paint works because placeControl touches only controls whose pixel place
    // has changed, so a settled layout sets nothing.
    void paintEvent(QPaintEvent* e) override {
        owner_->Dimensiones();
        QWidget::paintEvent(e);
    }

  private:
    FrmPr* owner_;
};

// The text stays empty until setCaptions; the object name and the helpContext property identify
// the entry meanwhile.
QAction* namedAction(QMenu* menu, const char* name, int helpContext) {
    QAction* a = menu->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    a->setProperty("helpContext", helpContext);
    return a;
}

QAction* separator(QMenu* menu, const char* name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// Adds the menu to `parent` when there is one, and to `bar` otherwise. addMenu does not take
// ownership of a QMenu, so `owner` must be its parent. The returned action is what callers enable
// and caption; its menu has the same object name plus "Menu".
QAction* namedMenu(QMenuBar* bar, QMenu* parent, const char* name, int helpContext,
                   QWidget* owner) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
    QAction* a = parent ? parent->addMenu(menu) : bar->addMenu(menu);
    a->setObjectName(QString::fromLatin1(name));
    a->setProperty("helpContext", helpContext);
    return a;
}

} // namespace

// The order matters: setBackground needs surface_, while describeMainWindow and the Esc connection
// need the controls, whose pointers are null until buildControls has run.
FrmPr::FrmPr(Services& services, ModArch& arch)
    : services_(services), arch_(arch),
      scale_(TwipScale::forScreen(QGuiApplication::primaryScreen())) {
    setObjectName(QStringLiteral("FrmPr"));
    setWindowTitle(QStringLiteral("TRASVELO"));
    setWindowIcon(pictures::programWindowIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    surface_ = new Surface(this);
    surface_->setObjectName(QStringLiteral("FrmPrClient"));
    setCentralWidget(surface_);
    setBackground(colours::White);

    buildControls();
    buildMenus();
    accessibility::describeMainWindow(*this);

    // The Esc key clicks CmdSalir from anywhere in the window (it is the cancel button).
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    // Going through click() makes Esc act exactly as the mouse does, and do nothing while the
    // button is disabled.
    connect(esc, &QShortcut::activated, CmdSalir, &QPushButton::click);

    // Key preview: the window sees every key before the control that has the focus.
    qApp->installEventFilter(this);

    // Design place and size; start-up replaces them.
    resize(scale_.toPxX(9405), scale_.toPxY(6000));
    move(scale_.toPxX(1335), scale_.toPxY(1350));
}

// The filter sits on the application object, so it is taken off before the window's members go; no
// later key event can then reach them.
FrmPr::~FrmPr() {
    qApp->removeEventFilter(this);
}

// Makes the controls as children of the client surface, so their coordinates start below the menu
// bar. The boxes start locked, disabled and hidden, the same state that leaving an edit restores
// in CmdSalirClick.
void FrmPr::buildControls() {
    QWidget* s = surface_;
    TxbPe = new TextBox(s);
    TxbPe->setObjectName(QStringLiteral("TxbPe"));
    for (int i = 0; i < 3; ++i) {
        TxbRe[i] = new TextBox(s);
        TxbRe[i]->setObjectName(QStringLiteral("TxbRe%1").arg(i));
        // `i` is captured by value so that each box reports its own index; a reference would
        // outlive the loop variable.
        connect(TxbRe[i], &TextBox::clicked, this, [this, i] { emit answerChosen(i); });
    }
    setColours(TxbRe[2], colours::White, colours::Black);
    for (TextBox* b : boxes()) {
        b->setLocked(true);
        b->setEnabled(false);
        b->hide();
    }

    auto button = [s](const char* name) {
        auto* b = new QPushButton(s);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    CmdGuaPre = button("CmdGuaPre");
    CmdGuaPre->setEnabled(false);
    CmdGuaPre->hide();
    CmdHlp = button("CmdHlp");
    CmdSalir = button("CmdSalir");
    CmdSeguir = button("CmdSeguir");
    CmdSeguir->hide();

    LN = new QLabel(s);
    LN->setObjectName(QStringLiteral("LN"));
    setColours(LN, colours::White, colours::Black);
    LN->setEnabled(false);

    CuaInt = new QLabel(QStringLiteral("?"), s);
    CuaInt->setObjectName(QStringLiteral("CuaInt"));
    setColours(CuaInt, colours::White, colours::Red);
    QFont big(QStringLiteral("Times New Roman"), 72);
    // The style hint lets Qt choose another serif face where the named one is not installed.
    big.setStyleHint(QFont::Serif);
    CuaInt->setFont(big);
    CuaInt->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Line4 gets its place only here: Dimensiones never moves it, so its width is fixed at 12000
    // twips whatever the window size.
    Line4 = new QFrame(s);
    Line4->setObjectName(QStringLiteral("Line4"));
    setColours(Line4, colours::Black, colours::Black);
    Line4->setGeometry(0, 0, scale_.toPxX(12000), 1);

    // First places, taken from the design layout. CmdSeguir has no field in MainLayout, so its
    // rectangle is written out here and Dimensiones leaves it alone.
    for (auto [w, r] : {std::pair<QWidget*, TwipRect>{TxbPe, layout_.TxbPe},
                        {TxbRe[0], layout_.TxbRe[0]},
                        {TxbRe[1], layout_.TxbRe[1]},
                        {TxbRe[2], layout_.TxbRe[2]},
                        {CmdGuaPre, layout_.CmdGuaPre},
                        {LN, layout_.LN},
                        {CmdHlp, layout_.CmdHlp},
                        {CmdSalir, layout_.CmdSalir},
                        {CuaInt, layout_.CuaInt},
                        {CmdSeguir, TwipRect{3840, 5520, 1575, 495}}})
        placeControl(w, r);

    // Each call puts its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(TxbPe, TxbRe[0]);
    setTabOrder(TxbRe[0], TxbRe[1]);
    setTabOrder(TxbRe[1], TxbRe[2]);
    setTabOrder(TxbRe[2], CmdGuaPre);
    setTabOrder(CmdGuaPre, CmdHlp);
    setTabOrder(CmdHlp, CmdSalir);
    setTabOrder(CmdSalir, CmdSeguir);
}

void FrmPr::buildMenus() {
    QMenuBar* bar = menuBar();
    MenArc = namedMenu(bar, nullptr, "MenArc", 81, this);
    QMenu* arc = MenArc->menu();
    MenCT = namedAction(arc, "MenCT", 77);
    MenEli = namedAction(arc, "MenEli", 78);
    separator(arc, "p");
    MenAp = namedAction(arc, "MenAp", 79);
    separator(arc, "gh");
    MenImp = namedAction(arc, "MenImp", 80);
    separator(arc, "hg");
    MenCopSeg = namedMenu(bar, arc, "MenCopSeg", 0, this);
    // namedMenu sets the property in every case; an invalid QVariant removes it again, so a reader
    // finds no context instead of the number 0.
    MenCopSeg->setProperty("helpContext", QVariant()); // the submenu carries no context
    MenCopTot = namedAction(MenCopSeg->menu(), "MenCopTot", 403);
    MenCopPar = namedAction(MenCopSeg->menu(), "MenCopPar", 404);
    separator(arc, "qd");
    MenS = namedAction(arc, "MenS", 75);

    MenOpciones = namedMenu(bar, nullptr, "MenOpciones", 72, this);
    MenSes = namedAction(MenOpciones->menu(), "MenSes", 82);
    separator(MenOpciones->menu(), "gggg");
    MenRepFal = namedAction(MenOpciones->menu(), "MenRepFal", 83);

    MenEstdis = namedMenu(bar, nullptr, "MenEstdis", 73, this);
    MenGrf = namedAction(MenEstdis->menu(), "MenGrf", 73);

    MenUti = namedMenu(bar, nullptr, "MenUti", 245, this);
    MenCal = namedAction(MenUti->menu(), "MenCal", 245);
    separator(MenUti->menu(), "gyt");
    MenModPre = namedAction(MenUti->menu(), "MenModPre", 248);

    MenHlp = namedMenu(bar, nullptr, "MenHlp", 74, this);
    MenCon = namedAction(MenHlp->menu(), "MenCon", 200);
    MenBus = namedAction(MenHlp->menu(), "MenBus", 210);
    separator(MenHlp->menu(), "rm");
    MenCue = namedAction(MenHlp->menu(), "MenCue", 243);
    MenVer = namedAction(MenHlp->menu(), "MenVer", 60);
    separator(MenHlp->menu(), "ef");
    MenSob = namedAction(MenHlp->menu(), "MenSob", 76);
}

// Walks depth first: an entry comes before the entries of its own submenu. MenCopSeg is thus
// followed by MenCopTot and MenCopPar, and only then by the separator "qd". The walk is a
// std::function because it calls itself.
QList<QAction*> FrmPr::menuEntries() const {
    QList<QAction*> out;
    std::function<void(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            out.append(a);
            if (a->menu())
                walk(a->menu());
        }
    };
    for (QAction* top : menuBar()->actions()) {
        out.append(top);
        if (top->menu())
            walk(top->menu());
    }
    return out;
}

void FrmPr::setCaptions() {
    CmdGuaPre->setText(msg(11));
    CmdSalir->setText(msg(12));
    CmdHlp->setText(msg(16));
    CmdSeguir->setText(msg(73));
    // Pairs each entry with its catalogue message number. An entry added in buildMenus needs a
    // pair here too, or its text stays empty.
    const std::pair<QAction*, int> menus[] = {
        {MenCopTot, 58}, {MenCopPar, 59}, {MenArc, 17},      {MenCopSeg, 26}, {MenEli, 28},
        {MenImp, 27},    {MenS, 18},      {MenOpciones, 19}, {MenSes, 20},    {MenCT, 21},
        {MenAp, 22},     {MenSob, 25},    {MenEstdis, 47},   {MenGrf, 48},    {MenRepFal, 49},
        {MenHlp, 24},    {MenCon, 56},    {MenBus, 57},      {MenCue, 67},    {MenVer, 61},
        {MenUti, 69},    {MenCal, 70},    {MenModPre, 72},
    };
    for (const auto& [action, n] : menus)
        action->setText(msg(n));
}

// The wanted rectangle is kept, not just applied, because moveEvent may have to apply it again
// once the frame size is known.
void FrmPr::placeOnScreen(const TwipRect& outer) {
    wantedOuter_ = outer;
    applyOuterGeometry();
    Dimensiones();
}

void FrmPr::load(const QString& helpFolder) {
    Modo = ModoInactivo;
    this->helpFolder = helpFolder;
    // The file name is joined on directly, so the folder must already end in its separator:
    // "ayuda/" gives "ayuda/TRASVELA.QHC".
    helpFile = helpFolder + QStringLiteral("TRASVELA.QHC");
    helpContext = 1;
    LN->setText(msg(13));
    LN->hide();
    setCaptions();
}

void FrmPr::applyOuterGeometry() {
    // move() places the frame; the client area is the outer size less the frame.
    const QRect outer = wantedOuter_.toPixels(scale_);
    const QSize extra = frameExtra(this);
    move(outer.topLeft());
    resize(outer.width() - extra.width(), outer.height() - extra.height());
    // A frame of zero in both directions is taken to mean that the window system has not added it
    // yet, so the fit stays pending. With an outer width of 627 pixels and a frame of 8, the
    // client gets 619 and nothing is pending.
    outerPending_ = extra.width() == 0 && extra.height() == 0;
}

double FrmPr::outerWidthTwips() const {
    return scale_.toTwipsX(frameGeometry().width());
}

double FrmPr::outerHeightTwips() const {
    return scale_.toTwipsY(frameGeometry().height());
}

void FrmPr::placeControl(QWidget* control, const TwipRect& r) {
    const QRect px = r.toPixels(scale_);
    if (control->geometry() != px)
        control->setGeometry(px);
}

// The member hides the free function of the same name, hence the qualifier. The old layout_ goes
// in as input because LN's top depends on the answer box height of the previous run; after a
// change of size, the next run may therefore still move LN.
void FrmPr::Dimensiones() {
    layout_ = trasvelo::Dimensiones(outerWidthTwips(), outerHeightTwips(), layout_);
    placeControl(TxbPe, layout_.TxbPe);
    placeControl(LN, layout_.LN);
    placeControl(CuaInt, layout_.CuaInt);
    for (int i = 0; i < 3; ++i)
        placeControl(TxbRe[i], layout_.TxbRe[i]);
    placeControl(CmdSalir, layout_.CmdSalir);
    placeControl(CmdGuaPre, layout_.CmdGuaPre);
    placeControl(CmdHlp, layout_.CmdHlp);
}

// The outer size is measured at the call, so a context should be taken afresh for each dialog, not
// kept across a resize.
DialogContext FrmPr::dialogContext() {
    return DialogContext{scale_, outerWidthTwips(), outerHeightTwips(), this};
}

void FrmPr::setBackground(const QColor& c) {
    QPalette pal = surface_->palette();
    pal.setColor(QPalette::Window, c);
    surface_->setPalette(pal);
}

QColor FrmPr::background() const {
    return surface_->palette().color(QPalette::Window);
}

// Of the MenUti menu only MenModPre is switched, and MenHlp is not touched, so MenCal and the help
// entries keep their state during a session or an edit.
void FrmPr::HabMenus(bool flag) {
    MenOpciones->setEnabled(flag);
    MenArc->setEnabled(flag);
    MenEstdis->setEnabled(flag);
    MenModPre->setEnabled(flag);
}

// LN, the boxes and CuaInt go the opposite way to the menus: false disables the menus and shows
// them, true enables the menus and hides them.
void FrmPr::HabMenus(bool flag, bool /*second: only its presence counts*/) {
    HabMenus(flag);
    LN->setEnabled(!flag);
    LN->setVisible(!flag);
    for (TextBox* b : boxes())
        b->setEnabled(!flag);
    CuaInt->setVisible(!flag);
    for (TextBox* b : boxes())
        b->setVisible(!flag);
}

void FrmPr::clearBoxes() {
    for (TextBox* b : boxes())
        b->setText(QString());
}

// Gives the one button its meaning by mode: when idle it ends the program, otherwise it abandons
// the activity and returns the window to idle. In any other mode it does nothing.
void FrmPr::CmdSalirClick() {
    switch (Modo) {
    case ModoInactivo:
        exitCommand();
        return;
    case ModoSesion:
        HabMenus(true, true);
        clearBoxes();
        Modo = ModoInactivo;
        // Needed after HabMenus(true, true), which has just hidden CuaInt along with the boxes.
        CuaInt->show();
        setBackground(colours::White);
        return;
    case ModoAnadir:
    case ModoModificar:
        clearBoxes();
        for (TextBox* b : boxes())
            b->setEnabled(false);
        CuaInt->show();
        for (TextBox* b : boxes())
            b->hide();
        // Adding and editing let the boxes take typing, so the lock is put back here; the session
        // branch has no need of it.
        for (TextBox* b : boxes())
            b->setLocked(true);
        CmdGuaPre->setEnabled(false);
        CmdGuaPre->hide();
        // The form with one argument is used because the boxes are already dealt with and the
        // other form would hide CuaInt again.
        HabMenus(true);
        // Restores the text that load gave LN, ready for the next time it is shown.
        LN->setText(msg(13));
        LN->setEnabled(false);
        LN->hide();
        Modo = ModoInactivo;
        CmdSeguir->hide();
        setBackground(colours::White);
        return;
    default:
        return;
    }
}

void FrmPr::exitCommand() {
    // Must be set before close(), which runs closeEvent at once; otherwise closeEvent would call
    // endProgram as well, and the program would be ended twice.
    ending_ = true;
    close();
    services_.ender.endProgram();
}

void FrmPr::keyDown(int keyCode, Qt::KeyboardModifiers /*shift: not looked at*/) {
    // Only a session gives the function keys a meaning; in other modes they pass on to the focused
    // control without a signal.
    if (Modo != ModoSesion)
        return;
    switch (keyCode) {
    case Qt::Key_F2:
        emit answerChosen(0);
        break;
    case Qt::Key_F3:
        emit answerChosen(1);
        break;
    case Qt::Key_F4:
        emit answerChosen(2);
        break;
    default:
        break;
    }
}

void FrmPr::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    Dimensiones();
}

void FrmPr::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    // The window system adds its frame only once the window is shown: fit the outer size
    // asked for at start-up to the frame, once.
    const QSize extra = frameExtra(this);
    // applyOuterGeometry clears the pending flag once it sees a frame, so later moves by the user
    // are not undone.
    if (outerPending_ && isVisible() && (extra.width() > 0 || extra.height() > 0))
        applyOuterGeometry();
}

void FrmPr::closeEvent(QCloseEvent* e) {
    e->accept();
    if (!ending_) {
        // The close box ends the program like the exit command, without a question.
        ending_ = true;
        services_.ender.endProgram();
    }
}

// Being installed on the application, this sees the events of dialogs and menus too, and of
// objects that are no widgets, which are let through at once.
bool FrmPr::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyRelease) {
        // A release ends the press before it: the next press is a new key, even when it
        // arrives at the same address and at the same control.
        lastKeyEvent_ = nullptr;
    } else if (event->type() == QEvent::KeyPress) {
        // A key the focused control leaves unhandled travels up to its parents as the same
        // event: act only at its first receiver.
        const bool travelling = event == lastKeyEvent_ && lastKeyReceiver_ &&
                                w != lastKeyReceiver_ && w->isAncestorOf(lastKeyReceiver_);
        if (!travelling) {
            lastKeyEvent_ = event;
            lastKeyReceiver_ = w;
        }
        // A dialog is its own window, so F2 to F4 pressed in it choose no answer, whereas F1 below
        // is reported for any window.
        if (!travelling && w->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            // keyDown may run a whole dialog through its signal, and the control could be gone
            // afterwards; the QPointer then turns null instead of dangling.
            const QPointer<QWidget> receiver(w);
            keyDown(key->key(), key->modifiers());
            // Keys pressed in a dialog that the answer showed (Enter on the feedback) must
            // not make this key look new when it travels on to the parents.
            lastKeyEvent_ = event;
            lastKeyReceiver_ = receiver;
        }
        // F1 is the window system's help key: in this window, its menus and its dialogs.
        if (!travelling && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
            emit helpKeyPressed(w);
    }
    return false; // the key is not consumed
}

} // namespace trasvelo
