// The dialog a list to choose from is shown in, on Qt's offscreen platform:
// the keyboard moves through the rows and takes one or none, a list with no
// rows says so and takes nothing, a screen reader reads each row as its
// sentence, and in every language, at the scale the run was started with
// (QT_SCALE_FACTOR, from CMake), no text of it is cut off.
#include "choicedialog.h"
#include "gamefile/restore.h"
#include "qttranslations.h"
#include "restorelist.h"
#include "translation.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {

namespace ui = kestrane::ui;
using kestrane::editor::ChoiceDialog;

QString qs(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A caption without its access key's "&", as it is drawn.
QString drawn(QString caption)
{
    static const QRegularExpression accessKey(QStringLiteral("&(.)"));
    return caption.replace(accessKey, QStringLiteral("\\1"));
}

using kestrane::gamefile::FileState;
using kestrane::system::FileName;

// A folder deep down, as a save under Proton has.
const FileName kSaveFile = FileName::fromUtf8(
    "/home/player/.local/share/Steam/steamapps/compatdata/2218750/pfx/drive_c/users/steamuser/"
    "Documents/Kestrane 4/slot 1.sav");

FileState readState(std::uint8_t health, bool allItems)
{
    FileState state;
    state.status = FileState::Status::Read;
    state.contents.assign(8192, 0);
    state.hasValues = true;
    state.values = {health, 255, 100, 68};
    state.allItems = allItems;
    return state;
}

// A save's copies as the editor lists them: `count` copies, newest first,
// most of them numbered, the newest the same as the save now; where there
// are enough, the last two made by the first version, one cut short and
// one that cannot be read, as the session words them.
ui::ChoiceList copiesList(int count, const FileName &saveFile = kSaveFile)
{
    kestrane::gamefile::SaveCopies copies;
    copies.saveFile = saveFile;
    copies.save = readState(17, false);
    for (int i = 0; i < count; ++i) {
        kestrane::gamefile::SaveCopy &copy = copies.copies.emplace_back();
        copy.file = FileName::fromUtf8("/home/player/.local/share/kestrane4-editor/backups/copy");
        const bool firstVersion = count >= 6 && i >= count - 2;
        copy.numbered = !firstVersion;
        copy.number = firstVersion ? 0 : std::uint64_t(count - i);
        copy.made = {2026, 12, 1 + i % 28, 23, 59 - i % 60, 1};
        copy.state = readState(std::uint8_t(200 + i), i % 2 == 0);
        copy.sameAsSave = i == 0;
        if (count >= 6 && i == count / 2) {
            copy.state = {};
            copy.state.status = FileState::Status::Read;
            copy.state.contents.assign(4000, 0);
        } else if (count >= 6 && i == count / 2 + 1) {
            copy.state = {};
            copy.state.status = FileState::Status::Unreadable;
        }
    }
    return ui::copiesList(copies);
}

// The saves that have copies, as the editor lists them when the save open
// was cut short: that one first, then others in long folders.
ui::ChoiceList savesList(int count, const FileName &saveFile = kSaveFile)
{
    kestrane::gamefile::SaveCopies cutShort;
    cutShort.saveFile = saveFile;
    cutShort.save.status = FileState::Status::Read;
    cutShort.save.contents.assign(4000, 0);
    std::vector<kestrane::gamefile::BackedUpSave> saves;
    for (int i = 0; i < count; ++i) {
        kestrane::gamefile::BackedUpSave &save = saves.emplace_back();
        save.saveFile = i == 0 ? saveFile
                               : FileName::fromUtf8("/home/player/Games/kestrane-4/drive_c/Program Files "
                                                    "(x86)/Kestrane 4/saves/slot "
                                                    + std::to_string(i + 1) + ".sav");
        save.copies = std::size_t(20 - i % 20);
        save.newest = {2026, 12, 13, 13, 4 + i, 0};
    }
    return ui::savesList(saves, &cutShort, 0);
}

// Runs `act` on the next modal dialog once the user could type into it
// (it is the active window and its control has the keyboard); the dialog
// is expected to close by what `act` does, at once or after a button's
// click has shown itself pressed.
void whenModal(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
        QWidget *modal = QApplication::activeModalWidget();
        const QWidget *focus = QApplication::focusWidget();
        if (!modal || !modal->isVisible() || QApplication::activeWindow() != modal || !focus
            || focus->window() != modal)
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
        // A dialog the test did not close fails the test rather than hang.
        if (!QTest::qWaitFor([modal] { return !modal->isVisible(); }, 2000))
            static_cast<QDialog *>(modal)->done(-1);
    });
    timer->start();
}

// The keys in the test's own notation: names separated by spaces, Qt's
// names for keys ("Down", "PgDown", "Return"), "Alt+X" for an access key.
void press(const QString &keys)
{
    for (const QString &name : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, "nothing has the keyboard");
        const QKeySequence sequence(name, QKeySequence::PortableText);
        QVERIFY2(sequence.count() == 1, qPrintable(name));
        const QKeyCombination combination = sequence[0];
        QTest::keyClick(focus, combination.key(), combination.keyboardModifiers());
    }
}

}  // namespace

class tst_ChoiceDialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void keyboard_data();
    void keyboard();
    void doubleClickTakesTheRow();
    void layoutOfTheList();
    void emptyListTakesNothing_data();
    void emptyListTakesNothing();
    void screenReaderReadsEachRow();
    void textFits_data();
    void textFits();
    void headingWrapsOnlyWhenItMust_data();
    void headingWrapsOnlyWhenItMust();
    void longNamesStayOnTheScreen_data();
    void longNamesStayOnTheScreen();
};

void tst_ChoiceDialog::cleanup()
{
    kestrane::editor::useLanguage("");
}

// --- the keyboard -------------------------------------------------------------

void tst_ChoiceDialog::keyboard_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("initialRow");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("chosen");  // -1: none

    QTest::newRow("Enter takes the row chosen first") << 5 << 0 << "Return" << 0;
    QTest::newRow("Down Down Enter") << 5 << 0 << "Down Down Return" << 2;
    QTest::newRow("Enter on the keypad") << 5 << 0 << "Down Enter" << 1;
    QTest::newRow("Esc takes none") << 5 << 0 << "Esc" << -1;
    QTest::newRow("Esc after moving takes none") << 5 << 0 << "Down Down Esc" << -1;
    QTest::newRow("End Enter takes the last") << 5 << 0 << "End Return" << 4;
    QTest::newRow("the first row chosen is the list's") << 5 << 3 << "Return" << 3;
    QTest::newRow("Up from it") << 5 << 3 << "Up Return" << 2;
    QTest::newRow("Home") << 5 << 3 << "Home Return" << 0;
    QTest::newRow("Down at the last row stays") << 5 << 4 << "Down Return" << 4;
    QTest::newRow("Up at the first row stays") << 5 << 0 << "Up Return" << 0;
    QTest::newRow("a page down and back") << 25 << 0 << "PgDown PgUp Return" << 0;
    QTest::newRow("pages down reach the last") << 25 << 0 << "PgDown PgDown PgDown PgDown Return" << 24;
    QTest::newRow("the last row chosen first, out of sight") << 25 << 24 << "Up Return" << 23;
    QTest::newRow("the accept button's access key") << 5 << 0 << "Down Alt+R" << 1;
    QTest::newRow("one row") << 1 << 0 << "Down Return" << 0;
    QTest::newRow("a first row past the end is the first") << 3 << 7 << "Return" << 0;
}

// The dialog as the window shows it, modal, with the keyboard on the list
// and its first row chosen; the keys move and take a row, or take none.
void tst_ChoiceDialog::keyboard()
{
    QFETCH(int, rows);
    QFETCH(int, initialRow);
    QFETCH(QString, keys);
    QFETCH(int, chosen);

    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ui::ChoiceList list = copiesList(rows);
    list.initialRow = static_cast<std::size_t>(initialRow);

    bool seen = false;
    whenModal([&](QWidget *modal) {
        seen = true;
        QCOMPARE(modal->objectName(), QStringLiteral("frmRestore"));
        QVERIFY(modal->isModal());
        QCOMPARE(modal->parentWidget(), &window);
        auto *table = modal->findChild<QTreeWidget *>(QStringLiteral("lstChoices"));
        QVERIFY(table);
        QCOMPARE(QApplication::focusWidget(), table);
        QVERIFY(table->currentItem());
        QCOMPARE(table->selectedItems(), QList<QTreeWidgetItem *>{table->currentItem()});
        press(keys);
    });
    const std::optional<std::size_t> taken = kestrane::editor::chooseFromList(list, &window);
    QVERIFY(seen);
    QCOMPARE(taken.has_value(), chosen >= 0);
    if (taken)
        QCOMPARE(int(*taken), chosen);
}

void tst_ChoiceDialog::doubleClickTakesTheRow()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    whenModal([](QWidget *modal) {
        auto *table = modal->findChild<QTreeWidget *>(QStringLiteral("lstChoices"));
        const QPoint row = table->visualItemRect(table->topLevelItem(3)).center();
        // As the system delivers a double click: a click, then the second
        // press as a double click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, row);
    });
    QCOMPARE(kestrane::editor::chooseFromList(copiesList(6), &window), std::optional<std::size_t>(3));
}

// The dialog's parts as the list gives them: its name, title, heading,
// columns (numbers right-aligned), rows and buttons; one row chosen at a
// time, whole; nothing to sort, drag or open.
void tst_ChoiceDialog::layoutOfTheList()
{
    const ui::ChoiceList list = copiesList(4);
    ChoiceDialog dialog(list);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.objectName(), qs(list.name));
    QCOMPARE(dialog.windowTitle(), qs(list.title));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblHeading"))->text(), qs(list.heading));
    auto *table = dialog.findChild<QTreeWidget *>(QStringLiteral("lstChoices"));
    QVERIFY(table);
    QVERIFY(!table->rootIsDecorated());
    QVERIFY(table->uniformRowHeights());
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!table->isSortingEnabled());
    QVERIFY(!table->header()->sectionsMovable());
    QCOMPARE(table->columnCount(), int(list.columns.size()));
    QCOMPARE(table->topLevelItemCount(), int(list.rows.size()));
    for (int column = 0; column < table->columnCount(); ++column) {
        const auto index = std::size_t(column);
        const Qt::Alignment side = list.numeric[index] ? Qt::AlignRight : Qt::AlignLeft;
        QCOMPARE(table->headerItem()->text(column), qs(list.columns[index]));
        QCOMPARE(Qt::Alignment(table->headerItem()->textAlignment(column)) & Qt::AlignHorizontal_Mask, side);
        for (int row = 0; row < table->topLevelItemCount(); ++row) {
            QTreeWidgetItem *item = table->topLevelItem(row);
            QCOMPARE(item->text(column), qs(list.rows[std::size_t(row)].cells[index]));
            QCOMPARE(Qt::Alignment(item->textAlignment(column)) & Qt::AlignHorizontal_Mask, side);
            QVERIFY(!(item->flags() & Qt::ItemIsEditable));
        }
    }
    auto *accept = dialog.findChild<QPushButton *>(QStringLiteral("cmdAccept"));
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cmdCancel"));
    QCOMPARE(accept->text(), qs(list.acceptCaption));
    QVERIFY(accept->isDefault());
    QVERIFY(accept->isEnabled());
    QCOMPARE(cancel->text(), qs(list.cancelCaption));

    // Ctrl+Space can leave no row chosen; then there is nothing to take.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(table->selectedItems().isEmpty());
    QVERIFY(!accept->isEnabled());
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(table, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(accept->isEnabled());
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.chosenRow(), std::optional<std::size_t>(0));
}

// No rows: the list's text in the table's place and nothing to accept; the
// keyboard is on Cancel, so that Enter, like Esc, closes the dialog and
// takes nothing.
void tst_ChoiceDialog::emptyListTakesNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Enter") << "Return";
    QTest::newRow("Esc") << "Esc";
}

void tst_ChoiceDialog::emptyListTakesNothing()
{
    QFETCH(QString, key);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const ui::ChoiceList list = copiesList(0);
    bool seen = false;
    whenModal([&](QWidget *modal) {
        seen = true;
        QVERIFY(!modal->findChild<QTreeWidget *>());
        auto *empty = modal->findChild<QLabel *>(QStringLiteral("lblEmpty"));
        QVERIFY(empty);
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), qs(list.emptyText));
        QCOMPARE(QAccessible::queryAccessibleInterface(empty)->text(QAccessible::Name),
                 qs(list.emptyText));
        QVERIFY(!modal->findChild<QPushButton *>(QStringLiteral("cmdAccept"))->isEnabled());
        QCOMPARE(QApplication::focusWidget(), modal->findChild<QPushButton *>(QStringLiteral("cmdCancel")));
        press(key);
        QTRY_VERIFY(!modal->isVisible());
        QCOMPARE(static_cast<QDialog *>(modal)->result(), int(QDialog::Rejected));
    });
    QCOMPARE(kestrane::editor::chooseFromList(list, &window), std::nullopt);
    QVERIFY(seen);
}

// --- screen readers -------------------------------------------------------------

// What Qt's accessibility bridge hands a screen reader: the table named by
// the list's title and described by its heading; each row's first cell,
// the one that has the keyboard as the arrows move (sideways too), read as
// the row's whole sentence, the other cells as they are shown; the buttons
// by their captions. Nothing that can be reached is nameless.
void tst_ChoiceDialog::screenReaderReadsEachRow()
{
    const ui::ChoiceList list = copiesList(5);
    ChoiceDialog dialog(list);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *table = dialog.findChild<QTreeWidget *>(QStringLiteral("lstChoices"));
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(table);
    QVERIFY(view);
    QCOMPARE(view->text(QAccessible::Name), qs(list.title));
    QCOMPARE(view->text(QAccessible::Description), qs(list.heading));
    QAccessibleTableInterface *cells = view->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), int(list.rows.size()));
    QCOMPARE(cells->columnCount(), int(list.columns.size()));
    for (int row = 0; row < cells->rowCount(); ++row) {
        const ui::ChoiceList::Row &shown = list.rows[std::size_t(row)];
        QCOMPARE(cells->cellAt(row, 0)->text(QAccessible::Name), qs(shown.spoken));
        for (int column = 1; column < cells->columnCount(); ++column)
            QCOMPARE(cells->cellAt(row, column)->text(QAccessible::Name),
                     qs(shown.cells[std::size_t(column)]));
    }
    for (int column = 0; column < cells->columnCount(); ++column)
        QCOMPARE(cells->columnDescription(column), qs(list.columns[std::size_t(column)]));

    // The cell with the keyboard, which the bridge announces as it moves.
    const auto focused = [view] {
        QAccessibleInterface *cell = view->focusChild();
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    QCOMPARE(focused(), qs(list.rows[0].spoken));
    for (const auto &[key, row] : {std::pair{Qt::Key_Down, 1}, {Qt::Key_Right, 1}, {Qt::Key_End, 4},
                                   {Qt::Key_Left, 4}, {Qt::Key_Up, 3}, {Qt::Key_Home, 0}}) {
        QTest::keyClick(table, key);
        QCOMPARE(table->currentIndex().row(), row);
        QCOMPARE(focused(), qs(list.rows[std::size_t(row)].spoken));
    }

    QStringList nameless;
    QStringList buttons;
    std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        if (node->role() == QAccessible::PushButton)
            buttons << node->text(QAccessible::Name);
        // The cells are read above: an empty one is a value the copy lacks.
        const bool cell = node->role() == QAccessible::TreeItem || node->role() == QAccessible::Cell;
        if (!cell && (node->state().focusable || node->role() == QAccessible::PushButton)
            && node->text(QAccessible::Name).trimmed().isEmpty())
            nameless << QString::number(node->role());
        for (int i = 0; i < node->childCount(); ++i)
            visit(node->child(i));
    };
    visit(QAccessible::queryAccessibleInterface(&dialog));
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QLatin1Char(','))));
    QStringList captions{drawn(qs(list.acceptCaption)), qs(list.cancelCaption)};
    buttons.sort();
    captions.sort();
    QCOMPARE(buttons, captions);
}

// --- text that fits -------------------------------------------------------------

void tst_ChoiceDialog::textFits_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("saves");  // the list of saves, else a save's copies
    QStringList languages{QString()};
    for (const ui::BuiltInCatalog &catalog : ui::builtInCatalogs())
        languages << qs(catalog.language);
    languages << qs(ui::kPseudoLanguage);
    for (const QString &language : std::as_const(languages)) {
        const QByteArray name = language.isEmpty() ? QByteArray("en") : language.toUtf8();
        QTest::newRow(name + ", copies") << language << false;
        QTest::newRow(name + ", saves") << language << true;
    }
}

// Every text of the dialog, measured in the font its control draws with,
// has the room it needs: the headers and cells their columns', the
// heading and the buttons theirs. The dialog stays within the screen's
// work area; where that has room for the table's every column, it shows
// them all side by side, and otherwise it takes the screen's whole width
// and the table scrolls. The heading wraps only when it must.
void tst_ChoiceDialog::textFits()
{
    QFETCH(QString, language);
    QFETCH(bool, saves);
    QVERIFY(kestrane::editor::useLanguage(language.toStdString()));
    // Twenty copies and two of the first version; or a dozen saves.
    const ui::ChoiceList list = saves ? savesList(12) : copiesList(22);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ChoiceDialog dialog(list, &window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QRect room = dialog.screen()->availableGeometry();
    QVERIFY2(dialog.width() <= room.width() && dialog.height() <= room.height(),
             qPrintable(QStringLiteral("%1x%2 px on a screen of %3x%4 px")
                            .arg(dialog.width()).arg(dialog.height())
                            .arg(room.width()).arg(room.height())));
    for (const char *name : {"lblHeading", "lstChoices", "cmdAccept", "cmdCancel"}) {
        auto *part = dialog.findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(dialog.rect().contains(QRect(part->mapTo(&dialog, QPoint()), part->size())), name);
    }

    auto *table = dialog.findChild<QTreeWidget *>(QStringLiteral("lstChoices"));
    const QStyle *style = table->style();
    const bool scrolls = table->horizontalScrollBar()->maximum() > 0;
    constexpr int kWindowFrame = 64;  // what a window manager may take around it
    QVERIFY2(!scrolls || dialog.width() >= room.width() - kWindowFrame,
             qPrintable(QStringLiteral("the table scrolls in a dialog %1 px wide, on a screen of %2")
                            .arg(dialog.width()).arg(room.width())));

    QHeaderView *header = table->header();
    const QFontMetrics headerMetrics = header->fontMetrics();
    const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics cellMetrics = table->fontMetrics();
    const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int column = 0; column < table->columnCount(); ++column) {
        const QString title = table->headerItem()->text(column);
        const int width = header->sectionSize(column);
        QVERIFY2(headerMetrics.horizontalAdvance(title) + headerMargin <= width,
                 qPrintable(QStringLiteral("header \"%1\": %2 px of text in %3 px")
                                .arg(title).arg(headerMetrics.horizontalAdvance(title)).arg(width)));
        QVERIFY(headerMetrics.height() <= header->height());
        for (int row = 0; row < table->topLevelItemCount(); ++row) {
            const QString cell = table->topLevelItem(row)->text(column);
            QVERIFY2(cellMetrics.horizontalAdvance(cell) + cellMargin <= width,
                     qPrintable(QStringLiteral("cell \"%1\": %2 px of text in %3 px")
                                    .arg(cell).arg(cellMetrics.horizontalAdvance(cell)).arg(width)));
        }
    }
    QVERIFY(cellMetrics.height() <= table->visualItemRect(table->topLevelItem(0)).height());

    auto *heading = dialog.findChild<QLabel *>(QStringLiteral("lblHeading"));
    const QRect headingRoom = heading->contentsRect();
    const QFontMetrics headingMetrics = heading->fontMetrics();
    int widest = 0;
    for (const QString &line : heading->text().split(QLatin1Char('\n')))
        widest = std::max(widest, headingMetrics.horizontalAdvance(line));
    if (heading->wordWrap()) {
        QVERIFY2(widest > headingRoom.width(), "the heading wraps where it fits");
        QVERIFY(heading->height() >= heading->heightForWidth(heading->width()));
    } else {
        QVERIFY2(widest <= headingRoom.width(),
                 qPrintable(QStringLiteral("the heading's widest line is %1 px, in %2 px")
                                .arg(widest).arg(headingRoom.width())));
        const QRect lines = headingMetrics.boundingRect(headingRoom, int(heading->alignment()),
                                                        heading->text());
        QVERIFY(lines.height() <= headingRoom.height());
    }

    for (const char *name : {"cmdAccept", "cmdCancel"}) {
        auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(name));
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (button->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents,
                                                               &option, button);
        const int width = button->fontMetrics().horizontalAdvance(drawn(button->text()));
        QVERIFY2(width <= contents.width(),
                 qPrintable(QStringLiteral("%1: %2 px of text in %3 px").arg(button->text()).arg(width).arg(contents.width())));
    }

    const qreal scale = dialog.devicePixelRatioF();
    qInfo("%s, %s, at %d %%: %dx%d px (%dx%d on the screen), %s, heading %s",
          language.isEmpty() ? "en" : qPrintable(language), saves ? "saves" : "copies",
          qRound(scale * 100), dialog.width(),
          dialog.height(), qRound(dialog.width() * scale), qRound(dialog.height() * scale),
          scrolls ? "the table scrolls sideways" : "every column shown", heading->wordWrap() ? "wrapped" : "whole");
}

void tst_ChoiceDialog::headingWrapsOnlyWhenItMust_data()
{
    QTest::addColumn<int>("folders");  // in the path of the heading's second line
    QTest::addColumn<bool>("wraps");
    QTest::newRow("a short path") << 3 << false;
    QTest::newRow("a path wider than the screen") << 60 << true;
}

// A heading line wider than the screen's room, a save's folder deep down,
// wraps (a path after its slashes), and is shown whole in as many lines as
// it takes; the dialog stays on the screen.
void tst_ChoiceDialog::headingWrapsOnlyWhenItMust()
{
    QFETCH(int, folders);
    QFETCH(bool, wraps);
    ui::ChoiceList list = copiesList(3);
    list.heading = "slot 1.sav\n/home/player";
    for (int i = 0; i < folders; ++i)
        list.heading += "/folder" + std::to_string(i);
    list.heading += "\nHealth 17 and 34, 51 items left, 68 armor hits left";
    ChoiceDialog dialog(list);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *heading = dialog.findChild<QLabel *>(QStringLiteral("lblHeading"));
    QCOMPARE(heading->wordWrap(), wraps);
    QVERIFY2(heading->height() >= heading->heightForWidth(heading->width()),
             qPrintable(QStringLiteral("%1 px high, %2 needed, in a dialog of %3x%4 px")
                            .arg(heading->height()).arg(heading->heightForWidth(heading->width()))
                            .arg(dialog.width()).arg(dialog.height())));
    const QRect inside = heading->contentsRect();
    const QRect lines = heading->fontMetrics().boundingRect(
        QRect(0, 0, inside.width(), QWIDGETSIZE_MAX), Qt::AlignLeft | Qt::TextWordWrap,
        heading->text());
    QVERIFY2(lines.width() <= inside.width() && lines.height() <= inside.height(),
             qPrintable(QStringLiteral("the heading takes %1x%2 px, in %3x%4")
                            .arg(lines.width()).arg(lines.height())
                            .arg(inside.width()).arg(inside.height())));
    const QRect room = dialog.screen()->availableGeometry();
    QVERIFY(dialog.width() <= room.width());
    QVERIFY(dialog.height() <= room.height());
    QVERIFY(dialog.findChild<QTreeWidget *>()->height() > 0);
}

void tst_ChoiceDialog::longNamesStayOnTheScreen_data()
{
    QTest::addColumn<bool>("saves");  // the list of saves, else a save's copies
    QTest::addColumn<QString>("saveFile");
    // 300 characters and nowhere to break them: wider than any screen.
    const QString part = QStringLiteral("Kestrane4_");
    const QString longName = part.repeated(29) + QLatin1String("slot1.sav");
    const QString longFolder =
        QLatin1String("/home/player/") + part.repeated(30) + QLatin1String("/saves");
    for (const bool saves : {false, true}) {
        const QByteArray list = saves ? "saves, " : "copies, ";
        QTest::newRow(list + "a name of 300 characters")
            << saves << QStringLiteral("/home/player/saves/") + longName;
        QTest::newRow(list + "a folder of 300 characters")
            << saves << longFolder + QStringLiteral("/slot 1.sav");
        QTest::newRow(list + "both") << saves << longFolder + QLatin1Char('/') + longName;
    }
}

// A save's name or folder far wider than the screen, with nowhere to break
// it: the dialog and its buttons stay on the screen, the name is shown
// shortened in its middle, and whole in a tooltip and to screen readers.
void tst_ChoiceDialog::longNamesStayOnTheScreen()
{
    QFETCH(bool, saves);
    QFETCH(QString, saveFile);
    const FileName file = FileName::fromUtf8(saveFile.toStdString());
    const ui::ChoiceList list = saves ? savesList(3, file) : copiesList(3, file);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ChoiceDialog dialog(list, &window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QRect room = dialog.screen()->availableGeometry();
    const auto onScreen = [&](const QWidget *part) {
        const QRect shown(part->mapToGlobal(QPoint()), part->size());
        const QRect inDialog(dialog.mapToGlobal(QPoint()), dialog.size());
        return room.contains(shown) && inDialog.contains(shown);
    };
    QVERIFY2(room.contains(dialog.frameGeometry()),
             qPrintable(QStringLiteral("a dialog of %1x%2 px at %3,%4, on a screen of %5x%6 px")
                            .arg(dialog.frameGeometry().width())
                            .arg(dialog.frameGeometry().height())
                            .arg(dialog.x()).arg(dialog.y())
                            .arg(room.width()).arg(room.height())));
    for (const char *name : {"lblHeading", "lstChoices", "cmdAccept", "cmdCancel"})
        QVERIFY2(onScreen(dialog.findChild<QWidget *>(QString::fromLatin1(name))), name);

    // The heading: each line within its room, the whole text in its
    // tooltip and its accessible name.
    auto *heading = dialog.findChild<QLabel *>(QStringLiteral("lblHeading"));
    const QRect inside = heading->contentsRect();
    const QRect lines = heading->fontMetrics().boundingRect(
        QRect(0, 0, inside.width(), QWIDGETSIZE_MAX), Qt::AlignLeft | Qt::TextWordWrap,
        heading->text());
    QVERIFY2(lines.width() <= inside.width() && lines.height() <= inside.height(),
             qPrintable(QStringLiteral("the heading takes %1x%2 px, in %3x%4")
                            .arg(lines.width()).arg(lines.height())
                            .arg(inside.width()).arg(inside.height())));
    QVERIFY(heading->text().contains(QChar(0x2026)));
    QCOMPARE(heading->toolTip(), qs(list.heading));
    QCOMPARE(QAccessible::queryAccessibleInterface(heading)->text(QAccessible::Name),
             qs(list.heading));

    // The table: no column wider than it shows; a cell cut short is whole
    // in its tooltip, and read whole, as every cell is.
    auto *table = dialog.findChild<QTreeWidget *>(QStringLiteral("lstChoices"));
    QAccessibleTableInterface *cells =
        QAccessible::queryAccessibleInterface(table)->tableInterface();
    QVERIFY(cells);
    const QFontMetrics metrics = table->fontMetrics();
    int cutShort = 0;
    for (int column = 0; column < table->columnCount(); ++column) {
        const int width = table->header()->sectionSize(column);
        QVERIFY2(width <= table->viewport()->width(),
                 qPrintable(QStringLiteral("column %1 is %2 px wide, the table shows %3")
                                .arg(column).arg(width).arg(table->viewport()->width())));
        for (int row = 0; row < table->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = table->topLevelItem(row);
            const QString whole = qs(list.rows[std::size_t(row)].cells[std::size_t(column)]);
            QCOMPARE(item->text(column), whole);
            QCOMPARE(cells->cellAt(row, column)->text(QAccessible::Name),
                     column == 0 ? qs(list.rows[std::size_t(row)].spoken) : whole);
            if (metrics.horizontalAdvance(whole) > width) {
                ++cutShort;
                QCOMPARE(item->toolTip(column), whole);
            }
        }
    }
    // The saves' list shows the save's name and folder in their cells.
    QCOMPARE(cutShort > 0, saves);
}

QTEST_MAIN(tst_ChoiceDialog)
#include "tst_choicedialog.moc"
