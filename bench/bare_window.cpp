// The yardstick of the program's start: a plain Qt Widgets window with the controls of the
// main window (its menus and entries, four multi-line text boxes, four buttons, two labels
// and a line), sized and placed as the program places its own, linked with Qt Widgets and
// nothing else. Esc ends it, as it ends the idle program. Started by bench_startup.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace {

// An entry that is exactly "-" becomes a separator; anything else becomes an action owned by the
// menu. The actions are connected to nothing, so choosing one has no effect, and the "&" in a
// title or entry marks its keyboard letter.
void addMenu(QMenuBar* bar, const QString& title, const QStringList& entries) {
    QMenu* menu = bar->addMenu(title);
    for (const QString& entry : entries) {
        if (entry == QLatin1String("-"))
            menu->addSeparator();
        else
            menu->addAction(entry);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Declared after the application so that it is destroyed before it: widgets need a living
    // QApplication. The window deletes the child widgets made with new below.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("TRASVELO"));

    QMenuBar* bar = window.menuBar();
    addMenu(bar, QStringLiteral("&Temarios"),
            {QStringLiteral("&Nuevo..."), QStringLiteral("&Eliminar..."), QStringLiteral("-"),
             QStringLiteral("&Añadir preguntas..."), QStringLiteral("-"),
             QStringLiteral("I&mprimir..."), QStringLiteral("-"), QStringLiteral("C&ompleta"),
             QStringLiteral("&Parcial"), QStringLiteral("-"), QStringLiteral("&Salir")});
    addMenu(bar, QStringLiteral("&Estudio"),
            {QStringLiteral("&Sesión de preguntas..."), QStringLiteral("-"),
             QStringLiteral("&Repetir preguntas falladas")});
    addMenu(bar, QStringLiteral("Esta&dística"), {QStringLiteral("&Gráfico")});
    addMenu(bar, QStringLiteral("&Utilidades"),
            {QStringLiteral("&Calculadora"), QStringLiteral("-"),
             QStringLiteral("&Modificar texto preguntas")});
    addMenu(bar, QStringLiteral("&Ayuda"),
            {QStringLiteral("&Contenido"), QStringLiteral("&Buscar ayuda sobre..."),
             QStringLiteral("-"), QStringLiteral("C&uestionario"), QStringLiteral("&Versión"),
             QStringLiteral("-"), QStringLiteral("A&cerca de...")});

    // The controls hang from this central widget without a layout, so their fixed geometries hold
    // whatever size the window takes.
    auto* surface = new QWidget(&window);
    window.setCentralWidget(surface);
    // Tops fall at 8, 96, 184 and 272, and the last box ends at 345, just above the buttons at
    // 352. The boxes are built but hidden, so their construction is paid for and their painting is
    // not.
    for (int i = 0; i < 4; ++i) {
        auto* box = new QPlainTextEdit(surface);
        box->setGeometry(16, 8 + 88 * i, 593, 73);
        box->hide();
    }
    const char* buttons[] = {"Guardar pregunta  ", "Ayuda", "Salir", "Seguir"};
    // Left edges at 48, 198, 348 and 498: each button is 121 wide, which leaves 29 pixels between
    // neighbours.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(buttons[i]), surface);
        button->setGeometry(48 + 150 * i, 352, 121, 33);
    }
    auto* line = new QLabel(QStringLiteral("Seleccione la respuesta correcta entre las tres "
                                           "siguientes:"),
                            surface);
    line->setGeometry(16, 88, 529, 17);
    line->hide();
    auto* mark = new QLabel(QStringLiteral("?"), surface);
    mark->setFont(QFont(QStringLiteral("Times New Roman"), 72));
    mark->setGeometry(248, 120, 57, 105);
    auto* rule = new QFrame(surface);
    rule->setFrameShape(QFrame::HLine);
    rule->setGeometry(0, 0, 800, 1);

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(esc, &QShortcut::activated, &app, &QApplication::quit);

    // The whole screen, panels included, and not just the area left free for windows.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The casts drop the fraction. A 1920 x 1080 screen gives 1881 x 993, and the move below puts
    // the window at x = 39 / 2 = 19 and y = 87 / 2 - 15 = 28, a little above the centre.
    const int width = int(screen.width() * 0.98);
    const int height = int(screen.height() * 0.92);
    window.resize(width, height);
    window.move((screen.width() - width) / 2, (screen.height() - height) / 2 - 15);
    window.show();
    return app.exec();
}
