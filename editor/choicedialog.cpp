#include "choicedialog.h"

#include "utf8text.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

namespace kestrane::editor {

namespace {

// The rows a list shows at once before it scrolls: the newest copies of a
// save, in a dialog that still fits a small screen at 200 %.
constexpr int kRowsShown = 12;

// What a window manager's frame and title bar take around the dialog, left
// free when the dialog is fitted to the screen's work area.
constexpr QSize kWindowFrame(32, 64);

QLabel *plainLabel(std::string_view utf8, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text(utf8), parent);
    label->setObjectName(QString::fromLatin1(name));
    // A file's name in the text is shown as it is: no markup, and no "&"
    // taken for an access key.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Each line of a label's text that cannot be wrapped within `room` pixels,
// a file's name or a folder with nowhere to break it, shortened in its
// middle to fit. The whole text stays the label's tooltip and what a screen
// reader reads.
void shortenUnbreakableLines(QLabel *label, int room)
{
    const QFontMetrics metrics = label->fontMetrics();
    const QString whole = label->text();
    QStringList lines = whole.split(QLatin1Char('\n'));
    bool shortened = false;
    // The width the label measures a line by, its glyphs' overhang too.
    const auto needed = [&metrics, room](const QString &line) {
        return metrics.boundingRect(QRect(0, 0, room, QWIDGETSIZE_MAX), Qt::TextWordWrap, line)
            .width();
    };
    for (QString &line : lines) {
        if (needed(line) <= room)
            continue;
        const QString full = line;
        for (int width = room; width > 0 && needed(line) > room; width -= needed(line) - room)
            line = metrics.elidedText(full, Qt::ElideMiddle, width);
        shortened = true;
    }
    if (!shortened)
        return;
    label->setText(lines.join(QLatin1Char('\n')));
    label->setToolTip(whole);
    label->setAccessibleName(whole);
}

// The table of rows. Its size hint is the whole of every column, each as
// wide as its widest cell and its header but never wider than the table
// can show at once, and as many rows as it shows at once; the dialog takes
// that room where the screen has it. Given more, its last column takes the
// rest; given less, it scrolls sideways rather than cut a column short.
class ChoiceTree final : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

    QSize sizeHint() const override
    {
        // Room for the vertical scroll bar even where the rows need none:
        // given exactly the rows' and columns' room, a table can as well
        // settle with both scroll bars, each taking the room the other
        // needed. The last column takes it while there is no bar.
        const int width = columnsWidth() + verticalScrollBar()->sizeHint().width();
        const int rows = std::min(topLevelItemCount(), kRowsShown);
        const int height = header()->sizeHint().height() + rows * std::max(sizeHintForRow(0), 1);
        const int frame = 2 * frameWidth();
        return {width + frame, height + frame};
    }

protected:
    // The viewport's new size.
    void resizeEvent(QResizeEvent *event) override
    {
        header()->setStretchLastSection(event->size().width() > columnsWidth());
        QTreeWidget::resizeEvent(event);
    }

private:
    int columnsWidth() const
    {
        int width = 0;
        for (int column = 0; column < columnCount(); ++column) {
            const int whole =
                std::max(sizeHintForColumn(column), header()->sectionSizeHint(column));
            width += std::min(whole, header()->maximumSectionSize());
        }
        return width;
    }
};

// Each cell as wide as its text and a character more, so that a column of
// numbers set right does not run into the words of the next.
class SpacedCells final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index)
            + QSize(option.fontMetrics.averageCharWidth(), 0);
    }
};

Qt::Alignment alignmentOf(const ui::ChoiceList &list, std::size_t column)
{
    const bool numeric = column < list.numeric.size() && list.numeric[column];
    return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

}  // namespace

ChoiceDialog::ChoiceDialog(const ui::ChoiceList &list, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(text(list.name));
    setWindowTitle(text(list.title));

    auto *layout = new QVBoxLayout(this);
    m_heading = plainLabel(list.heading, "lblHeading", this);
    layout->addWidget(m_heading);

    auto *buttons = new QDialogButtonBox(this);
    m_accept = buttons->addButton(text(list.acceptCaption), QDialogButtonBox::AcceptRole);
    m_accept->setObjectName(QStringLiteral("cmdAccept"));
    m_accept->setDefault(true);
    QPushButton *cancel = buttons->addButton(text(list.cancelCaption), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    if (list.rows.empty()) {
        layout->addWidget(plainLabel(list.emptyText, "lblEmpty", this), 1);
        m_accept->setEnabled(false);
        cancel->setFocus();
    } else {
        fillList(list);
        layout->addWidget(m_list, 1);
        m_list->setFocus();
    }
    layout->addWidget(buttons);
    fitToScreen();
}

// One column for each of the list's, numbers right-aligned; one row a line,
// chosen whole; no tree lines, no sorting, no columns to drag about. A
// screen reader reads the row's first cell as the whole row in a sentence,
// and the heading as what the table is about.
void ChoiceDialog::fillList(const ui::ChoiceList &list)
{
    m_list = new ChoiceTree(this);
    m_list->setObjectName(QStringLiteral("lstChoices"));
    m_list->setItemDelegate(new SpacedCells(m_list));
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only a cell wider than the table shows at once is cut short (see
    // limitColumns); a name keeps its beginning and its end.
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setAccessibleName(text(list.title));
    m_list->setAccessibleDescription(text(list.heading));

    const int columns = static_cast<int>(list.columns.size());
    m_list->setColumnCount(columns);
    QHeaderView *header = m_list->header();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    QTreeWidgetItem *headings = m_list->headerItem();
    for (int column = 0; column < columns; ++column) {
        const auto index = static_cast<std::size_t>(column);
        headings->setText(column, text(list.columns[index]));
        headings->setTextAlignment(column, alignmentOf(list, index));
    }

    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<qsizetype>(list.rows.size()));
    for (const ui::ChoiceList::Row &row : list.rows) {
        auto *item = new QTreeWidgetItem;
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
        for (int column = 0; column < columns; ++column) {
            const auto index = static_cast<std::size_t>(column);
            if (index < row.cells.size())
                item->setText(column, text(row.cells[index]));
            item->setTextAlignment(column, alignmentOf(list, index));
        }
        item->setData(0, Qt::AccessibleTextRole, text(row.spoken));
        items.append(item);
    }
    m_list->addTopLevelItems(items);

    const std::size_t initial = list.initialRow < list.rows.size() ? list.initialRow : 0;
    QTreeWidgetItem *current = m_list->topLevelItem(static_cast<int>(initial));
    m_list->setCurrentItem(current);
    m_list->scrollToItem(current);

    // Enter reaches the accept button, the dialog's default; a double click
    // takes the row clicked. Without a row chosen there is nothing to take.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_accept->isEnabled())
            accept();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_accept->setEnabled(!m_list->selectedItems().isEmpty()); });
}

// No column wider than the table shows at once within `room` pixels, the
// dialog's inside on the screen: a long name or folder is shown shortened
// in its middle, whole in its cell's tooltip; a screen reader reads it
// whole from the cell's text.
void ChoiceDialog::limitColumns(int room)
{
    const int frame = 2 * m_list->frameWidth();
    const int scrollBar = m_list->verticalScrollBar()->sizeHint().width();
    QHeaderView *header = m_list->header();
    const int widest = std::max(room - frame - scrollBar, header->minimumSectionSize());
    header->setMaximumSectionSize(widest);
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_list->topLevelItem(row);
        for (int column = 0; column < m_list->columnCount(); ++column) {
            const QModelIndex index = m_list->model()->index(row, column);
            if (m_list->sizeHintForIndex(index).width() > widest)
                item->setToolTip(column, item->text(column));
        }
    }
}

// As large as the table, the heading and the buttons ask, within the
// screen's work area: where the table is wider, it scrolls sideways; where
// a text is wider, it wraps, which it does nowhere else, and a line that
// cannot wrap is shortened.
void ChoiceDialog::fitToScreen()
{
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() - kWindowFrame
                              : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    QLayout *layout = this->layout();
    const QMargins margins = layout->contentsMargins();
    const int sides = margins.left() + margins.right();
    if (m_list)
        limitColumns(room.width() - sides);
    const int width = std::min(layout->sizeHint().width(), room.width());
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->sizeHint().width() > width - sides) {
            label->setWordWrap(true);
            shortenUnbreakableLines(label, width - sides);
        }
    }
    layout->invalidate();
    layout->activate();
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                   : layout->totalSizeHint().height();
    resize(std::max(width, minimumSizeHint().width()), std::min(height, room.height()));
}

std::optional<std::size_t> ChoiceDialog::chosenRow() const
{
    if (result() != QDialog::Accepted || !m_list)
        return std::nullopt;
    const QList<QTreeWidgetItem *> chosen = m_list->selectedItems();
    if (chosen.size() != 1)
        return std::nullopt;
    return static_cast<std::size_t>(m_list->indexOfTopLevelItem(chosen.constFirst()));
}

std::optional<std::size_t> chooseFromList(const ui::ChoiceList &list, QWidget *parent)
{
    ChoiceDialog dialog(list, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenRow();
}

}  // namespace kestrane::editor
