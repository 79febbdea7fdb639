/*
 * Shows the topic files in a modal list where selecting an entry is the choice itself: the
 * selection signal runs choose, which stores the name in NomTem and accepts the dialog. The list's
 * current row is kept apart from its selection, and the event filter relies on this to let the
 * keyboard browse without closing the dialog.
 */
#include "window/frm_cuadro_lista.h"

#include "platform/prompter.h"
#include "resources/catalogue.h"
#include "resources/pictures.h"
#include "topics/modarch.h"
#include "topics/topic_list.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace trasvelo {

FrmCuadroLista::FrmCuadroLista(const DialogContext& context, ModArch& arch)
    : ProgramDialog(context, "FrmCuadroLista", 5730, 4065), arch_(arch) {
    setBackground(colours::Green);

    CmdCl = addControl<QPushButton>("CmdCl", {2280, 3240, 1215, 495});
    CmdCl->setDefault(true);
    connect(CmdCl, &QPushButton::clicked, this, &QDialog::reject);

    Label1 = addControl<QLabel>("Label1", {360, 240, 1695, 255});

    CuadList = addControl<QListWidget>("CuadList", {360, 480, 4935, 2400});
    CuadList->setSelectionMode(QAbstractItemView::SingleSelection);

    setTabOrder(CmdCl, CuadList);

    // Load: place, folder, captions.
    placeBy(2, 2);
    CuadList->addItems(topicFileNames(arch_.fileSystem(), arch_.RutaApp));
    CuadList->clearSelection();
    Label1->setText(msg(7));
    CmdCl->setText(msg(8));
    CmdCl->setFocus();
    CuadList->setAccessibleName(Label1->text());
    CuadList->setAccessibleDescription(QStringLiteral(
        "Una flecha o un clic elige el temario; Control con flecha mueve sin elegir y la barra "
        "espaciadora elige el temario marcado"));

    // Connected only once the list is filled and its selection cleared, so that this preparation
    // cannot run choose before the dialog is shown.
    connect(CuadList, &QListWidget::itemSelectionChanged, this, &FrmCuadroLista::choose);
    CuadList->installEventFilter(this);
}

bool FrmCuadroLista::eventFilter(QObject* watched, QEvent* event) {
    // Control with an arrow moves the cursor through the list without choosing, so the
    // keyboard reaches every topic; the space bar then chooses the entry under the cursor.
    if (watched == CuadList && event->type() == QEvent::KeyPress && CuadList->count() > 0) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::ControlModifier) {
            const int row = rowAfterMove(key->key());
            if (row >= 0) {
                // NoUpdate moves the current row and leaves the selection alone, so choose does
                // not run and the dialog stays open.
                CuadList->selectionModel()->setCurrentIndex(CuadList->model()->index(row, 0),
                                                            QItemSelectionModel::NoUpdate);
                return true;
            }
        }
    }
    // Entering the list marks an entry without choosing it; the first arrow key then
    // chooses that entry rather than skipping past it.
    if (watched == CuadList && event->type() == QEvent::KeyPress &&
        CuadList->selectedItems().isEmpty() && CuadList->count() > 0) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // With no current row the first entry is taken. Selecting the item runs choose through
            // the signal, and returning true then keeps the list from moving on by the same key.
            QListWidgetItem* item =
                CuadList->currentItem() ? CuadList->currentItem() : CuadList->item(0);
            item->setSelected(true);
            return true;
        }
        default:
            break;
        }
    }
    return ProgramDialog::eventFilter(watched, event);
}

// The caller has checked that the list is not empty, so last is at least 0. The current row is -1
// when none is set: Up, Down and Page Up then lead to row 0, while Page Down counts from row 0.
int FrmCuadroLista::rowAfterMove(int key) const {
    const int last = CuadList->count() - 1;
    const int current = CuadList->currentRow();
    const int rowHeight = std::max(1, CuadList->sizeHintForRow(0));
    // A page is one row less than fits: a viewport of 200 pixels with rows of 20 gives 9. Both
    // lower limits of 1 matter, the first to avoid dividing by zero and the second so that a very
    // low list still moves.
    const int page = std::max(1, CuadList->viewport()->height() / rowHeight - 1);
    switch (key) {
    case Qt::Key_Up:
        return std::max(0, current - 1);
    case Qt::Key_Down:
        return std::min(last, current + 1);
    case Qt::Key_PageUp:
        return std::max(0, current - page);
    case Qt::Key_PageDown:
        return std::min(last, std::max(0, current) + page);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return last;
    default:
        return -1;
    }
}

void FrmCuadroLista::choose() {
    const QList<QListWidgetItem*> selected = CuadList->selectedItems();
    // A selection change can also leave nothing selected; the dialog then stays open and NomTem is
    // not touched.
    if (selected.isEmpty())
        return;
    // Only the file name is stored, since ModArch puts RutaApp in front of it when checking or
    // opening the file.
    arch_.NomTem = selected.first()->text();
    accept();
}

QString chooseTopic(Prompter& prompter, const DialogContext& context, ModArch& arch) {
    // Cancelling writes nothing to NomTem, so without this the previous topic would be returned as
    // if it had just been chosen.
    arch.NomTem.clear();
    FrmCuadroLista dialog(context, arch);
    prompter.showModal(dialog);
    return arch.NomTem;
}

} // namespace trasvelo
