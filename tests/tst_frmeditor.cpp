// The editor window on Qt's offscreen platform: its layout, focus order and
// menus, and the commands wired to loading and saving.
#include "mainwindow.h"
#include "savesize.h"
#include "system/folders.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QPointer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The size of every whole fixture, converted once to qsizetype so it mixes with the offsets below
// and with QByteArray sizes without casts.
constexpr auto kSaveSize = static_cast<qsizetype>(kestrane::testing::kSaveSize);
constexpr qsizetype kHPL = 7113 - 1;  // offsets of the four fields
constexpr qsizetype kHPR = 7114 - 1;
constexpr qsizetype kItem = 7106 - 1;
// Each index is the written position minus one, so kArmor is 7116, the last index of a 7117-byte
// file, the smallest size the refused-load message below accepts.
constexpr qsizetype kArmor = 7117 - 1;

// Builds a fixture in which every byte is known: byte i is (i * 151 + 89) % 251, so index 0 holds
// 89, index 1 holds 240 and index 2 holds 140. No byte exceeds 250, and neighbouring bytes always
// differ because 151 is not a multiple of 251. A save that touched a byte it should not would then
// fail a whole-array comparison.
QByteArray patternBytes(qsizetype size)
{
    // Skipping the zero fill is sound here because the loop writes every index.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 151 + 89) % 251);
    return bytes;
}

// A full-size fixture with the four value fields set and every other byte from the pattern, so
// tests compare whole files against it. Each int is narrowed to char and only its low eight bits
// land: 255 stores 0xFF, and 256 would store 0.
QByteArray saveWith(int hpl, int hpr, int item, int armor)
{
    QByteArray bytes = patternBytes(kSaveSize);
    bytes[kHPL] = static_cast<char>(hpl);
    bytes[kHPR] = static_cast<char>(hpr);
    bytes[kItem] = static_cast<char>(item);
    bytes[kArmor] = static_cast<char>(armor);
    return bytes;
}

// What a message box showed before the test closed it.
struct SeenMessage {
    QString title;
    QString text;
    // These defaults stay when the modal was no QMessageBox, so a test that expected a warning
    // then fails on its icon or button count.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    Qt::TextFormat format = Qt::AutoText;
};

}  // namespace

// QtTest runs each private slot as a test, once per row its _data slot adds, with init before and
// cleanup after every run; initTestCase runs once before all of them.
class tst_frmEditor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void textFitsItsBox_data();
    void textFitsItsBox();
    void focusOrder();
    void menus_data();
    void menus();
    void checkBoxIsTwoState();

    void openLoadsAndCtrlSSavesToTheSameFile();
    void itemBlockIsWrittenWhenTicked();
    void cancelKeepsEditsAndTheFileBeingEdited();
    void refusedLoadKeepsTheFileBeingEdited_data();
    void refusedLoadKeepsTheFileBeingEdited();
    void outOfRangeValueStopsTheSave_data();
    void outOfRangeValueStopsTheSave();
    void saveOfAVanishedFileIsReported();
    void saveBeforeOpenDoesNothing();
    void fileNameIsShownAsItIs_data();
    void fileNameIsShownAsItIs();
    void droppedFileOpens_data();
    void droppedFileOpens();
    void droppedTextIsNoFile();
    void nameKeepsItsBytes_data();
    void nameKeepsItsBytes();
    void chosenNameThatCannotBeBytesIsRefused();
    void coloursHoldUnderADarkPalette();
    void about();
    void helpDoesNothing();
    void exitClosesTheWindow();
    void changedOnDiskAsksWithNoAsTheDefault();
    void restoreListsTheCopiesOverTheWindow_data();
    void restoreListsTheCopiesOverTheWindow();
    void escapeOnTheChangedOnDiskQuestionWritesNothing();

private:
    template <typename T>
    T *child(const QString &name) const
    {
        // Searches the whole tree under the window by object name; a missing name ends the run
        // with qFatal rather than handing a null pointer to a later line.
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    QLineEdit *box(const QString &name) const { return child<QLineEdit>(name); }
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &path) const;
    // The same by the name's bytes, which need not be UTF-8.
    QByteArray writeBytesNamed(const QByteArray &name, const QByteArray &bytes) const;
    static QByteArray readBytesNamed(const QByteArray &path);
    void whenModal(std::function<void(QWidget *)> handle);
    void openThroughDialog(const QString &path, SeenMessage *refusal = nullptr);
    void expectMessage(SeenMessage *seen);
    void setBoxes(const QStringList &texts);

    // Every fixture lives here for the whole run, so files persist from one test to the next,
    // which is why writeFile truncates and several tests pick names of their own.
    QTemporaryDir m_dir;
    // Made fresh in init and deleted in cleanup, so no state carries from one test to the next
    // through the window.
    kestrane::editor::MainWindow *m_window = nullptr;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void answerModal(QWidget *modal);
    void waitUntilActive();

    // Handlers for modal windows, in the order the test expects them to appear; each answers
    // exactly one modal, and cleanup requires the queue to be empty.
    std::deque<std::function<void(QWidget *)>> m_handlers;
    // Titles of modal windows that appeared with no handler queued; cleanup fails the test if any
    // were recorded.
    QStringList m_unexpected;
};

void tst_frmEditor::initTestCase()
{
    // Backup copies made by the saves below go to the test's own folder.
    QVERIFY(m_dir.isValid());
    // Set before any window exists, so every save made later sees it; encodeName gives the path in
    // the file system's byte form that the environment holds.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
}

void tst_frmEditor::init()
{
    QVERIFY(m_dir.isValid());
    // Both lists are cleared here so a test that stopped midway cannot hand its leftovers to the
    // next one.
    m_handlers.clear();
    m_unexpected.clear();
    // The filter goes on before the window is created, so any modal the window shows, however
    // early, is seen.
    qApp->installEventFilter(this);
    m_window = new kestrane::editor::MainWindow;
    m_window->show();
    // Key clicks go to the active window, so a test starts only once this window holds the
    // keyboard.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void tst_frmEditor::cleanup()
{
    QTest::qWait(30);  // a modal that comes late is still caught
    // The filter comes off first, so nothing shown while the window is torn down queues another
    // answer through this object.
    qApp->removeEventFilter(this);
    QVERIFY2(m_unexpected.isEmpty(),
             qPrintable(QStringLiteral("unexpected window: ") + m_unexpected.join(QLatin1Char(','))));
    // A handler still queued means its modal never appeared, and a handler holding a test's locals
    // by reference must not be left for a later test.
    QVERIFY2(m_handlers.empty(), "an expected window did not appear");
    delete m_window;
    m_window = nullptr;
    // A busy cursor left set by a load or save would stay for the whole application, so none may
    // outlive a test.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

QString tst_frmEditor::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // Truncating lets a test write an existing name again to replace it whole, as the
    // changed-on-disk tests do to play the game writing the save; without its fixture no result
    // means anything, hence qFatal.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

QByteArray tst_frmEditor::readFile(const QString &path) const
{
    QFile file(path);
    // A missing or unreadable file yields an empty array, which never equals a full-size fixture,
    // so the comparison fails instead of the run stopping.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The names of the files beside `path`, as the system gives them.
std::vector<kestrane::system::FileName> filesIn(const QByteArray &path)
{
    std::vector<kestrane::system::FileName> names;
    // The folder is everything before the last slash, kept as bytes so a folder whose name is no
    // UTF-8 is listed as itself; for "a/b/save.sav" it is "a/b".
    const kestrane::system::FileName folder(path.left(path.lastIndexOf('/')).toStdString());
    // A true result from listFiles is taken as failure and ends the run.
    if (kestrane::system::listFiles(folder, names))
        qFatal("cannot list %s", path.toHex().constData());
    // Sorted so two listings of the same folder compare equal whatever order the system returned.
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray tst_frmEditor::writeBytesNamed(const QByteArray &name, const QByteArray &bytes) const
{
    // The path is built from bytes and never passes through QString, so bytes that are no UTF-8
    // reach the system unchanged.
    const QByteArray path = QFile::encodeName(m_dir.path()) + '/' + name;
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A short write and a failing close both count as failure, since either could leave a fixture
    // other than the one the test compares against.
    const bool written = file >= 0 && ::write(file, bytes.constData(), bytes.size()) == bytes.size();
    if (file < 0 || ::close(file) != 0 || !written)
        qFatal("cannot write fixture %s", path.toHex().constData());
    return path;
}

QByteArray tst_frmEditor::readBytesNamed(const QByteArray &path)
{
    // Opened by the raw bytes, so the file read is the one with exactly that name and never its
    // look-alike.
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return {};
    QByteArray bytes;
    char buffer[4096];
    // Reads in 4096-byte pieces until read returns 0 at end of file; a negative result also ends
    // the loop, keeping what was read so far.
    for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(file);
    return bytes;
}

// Modal windows are answered from inside their own event loop, once each
// time one is shown: by the next handler a test queued, or, if none is
// queued, closed and counted as one that should not have appeared.
void tst_frmEditor::whenModal(std::function<void(QWidget *)> handle)
{
    // Handlers are used first in, first out, so a test queues them in the order its modals will
    // appear.
    m_handlers.push_back(std::move(handle));
}

bool tst_frmEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Installed on the application, the filter sees every object's Show; only a top-level modal
    // window is answered, so menus, tooltips and the main window pass by.
    if (event->type() == QEvent::Show && widget && widget->isWindow() && widget->isModal()) {
        // The answer is put off to the next pass of the event loop, which by then is the modal's
        // own loop inside exec, so the handler acts on a window that is already shown; if the
        // modal was destroyed first, the QPointer is null and the answer is dropped.
        QTimer::singleShot(0, this, [this, modal = QPointer<QWidget>(widget)] {
            if (modal)
                answerModal(modal);
        });
    }
    // The event is never eaten, so the modal shows as usual.
    return QObject::eventFilter(watched, event);
}

void tst_frmEditor::answerModal(QWidget *modal)
{
    // With no handler queued, the title is recorded and the modal closed so its loop ends and the
    // test does not hang.
    if (m_handlers.empty()) {
        m_unexpected << modal->windowTitle();
        modal->close();
        return;
    }
    // The handler leaves the queue before it runs, so a modal it causes in turn, such as a warning
    // after a file dialog, gets the next handler.
    const auto handle = std::move(m_handlers.front());
    m_handlers.pop_front();
    handle(modal);
}

// Ctrl+O, then in the dialog either the path typed into the name field and
// Enter, as a person would, or Cancel for an empty path.
void tst_frmEditor::openThroughDialog(const QString &path, SeenMessage *refusal)
{
    // Set inside the dialog's handler, which runs before keyClick returns because the dialog's
    // loop runs within the key press.
    bool sawFileDialog = false;
    whenModal([path, &sawFileDialog](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *name = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Only Qt's own widget-based file dialog has the fileNameEdit box that the handler types
        // into.
        sawFileDialog = dialog && name;
        // An empty path, or any modal other than that dialog, is closed, which cancels the open.
        if (path.isEmpty() || !sawFileDialog) {
            modal->close();
            return;
        }
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Queued after the dialog's handler, so it answers the message box a refused load shows once
    // the dialog has closed.
    if (refusal)
        expectMessage(refusal);
    QTest::keyClick(m_window, Qt::Key_O, Qt::ControlModifier);
    QVERIFY2(sawFileDialog, "Ctrl+O showed no file dialog");
    // Later key clicks go to the active window, so the test waits until the window has the
    // keyboard back.
    waitUntilActive();
}

// The window takes the keyboard back once a modal window is gone, as a
// window manager would give it.
void tst_frmEditor::waitUntilActive()
{
    m_window->activateWindow();
    // Activation arrives as an event, so QTRY_COMPARE polls while processing events, up to its
    // default timeout.
    QTRY_COMPARE(QApplication::activeWindow(), m_window);
}

// Answers the next message box with OK, keeping what it showed.
void tst_frmEditor::expectMessage(SeenMessage *seen)
{
    // The result goes through a pointer, so the SeenMessage must outlive the modal; the modal is
    // closed whatever it was, and one that is no QMessageBox leaves seen at its defaults.
    whenModal([seen](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            *seen = {box->windowTitle(), box->text(), box->icon(),
                     static_cast<int>(box->buttons().size()), box->textFormat()};
        }
        modal->close();
    });
}

void tst_frmEditor::setBoxes(const QStringList &texts)
{
    // Texts go by position, HPL, HPR, Item, then Armor, and the list must hold at least four
    // entries.
    const QStringList names{"txtHPL", "txtHPR", "txtItem", "txtArmor"};
    for (int i = 0; i < names.size(); ++i)
        box(names[i])->setText(texts[i]);
}

// --- the window ---------------------------------------------------------------

void tst_frmEditor::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // logical pixels, fifteen twips each
    QTest::addColumn<QString>("text");

    // Each row names a child, its rectangle within the client area and its text; the value boxes
    // are empty because no file is open yet.
    QTest::newRow("Health:") << "lblEditor_0" << QRect(8, 8, 34, 13) << "Health:";
    QTest::newRow("Item Left:") << "lblEditor_1" << QRect(8, 32, 44, 13) << "Item Left:";
    QTest::newRow("Armor hits left:") << "lblEditor_2" << QRect(8, 56, 66, 13)
                                      << "Armor hits left:";
    QTest::newRow("txtHPL") << "txtHPL" << QRect(48, 8, 41, 13) << "";
    QTest::newRow("txtHPR") << "txtHPR" << QRect(96, 8, 41, 13) << "";
    QTest::newRow("txtItem") << "txtItem" << QRect(64, 32, 73, 11) << "";
    QTest::newRow("txtArmor") << "txtArmor" << QRect(80, 56, 57, 11) << "";
    QTest::newRow("chkItem") << "chkItem" << QRect(8, 88, 129, 17) << "Have All Items";
}

void tst_frmEditor::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    QCOMPARE(m_window->windowTitle(), QStringLiteral("S. Kestrane 4"));
    // The window is exactly the 141 by 110 client area plus the menu bar, with the client area
    // starting right under the bar.
    QCOMPARE(m_window->centralWidget()->size(), QSize(141, 110));
    QCOMPARE(m_window->centralWidget()->geometry().top(), m_window->menuBar()->height());
    QCOMPARE(m_window->size(), QSize(141, 110 + m_window->menuBar()->height()));

    auto *widget = child<QWidget>(name);
    QCOMPARE(widget->parentWidget(), m_window->centralWidget());
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
    // Read through the text property so labels, boxes and the check box share one comparison; a
    // widget without that property gives an invalid QVariant whose string is empty.
    const QVariant shown = widget->property("text");
    QCOMPARE(shown.toString(), text);
}

void tst_frmEditor::textFitsItsBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("Health:") << "lblEditor_0" << "Health:";
    QTest::newRow("Item Left:") << "lblEditor_1" << "Item Left:";
    QTest::newRow("Armor hits left:") << "lblEditor_2" << "Armor hits left:";
    for (const char *name : {"txtHPL", "txtHPR", "txtItem", "txtArmor"})
        QTest::newRow(name) << name << "888";
}

// Every caption, and the widest three-digit value in every box, is shown
// whole: its ink lies inside the widget's own rectangle.
void tst_frmEditor::textFitsItsBox()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    auto *widget = child<QWidget>(name);
    // Measured in the widget's own font, which may differ from the application's.
    const QFontMetrics metrics(widget->font());
    const QRect ink = metrics.boundingRect(text);
    int room = widget->width();
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        const QMargins margins = edit->textMargins();
        // For txtHPL, 41 px wide and with no text margins set, room is 41 - 4 = 37 px, and the ink
        // of "888" must be at most that.
        room -= margins.left() + margins.right() + 4;  // QLineEdit's own side margins
    }
    QVERIFY2(ink.width() <= room,
             qPrintable(QStringLiteral("%1 px of text in %2 px").arg(ink.width()).arg(room)));
    // The tight rectangle measures ink only, without the font's leading, so the digits are
    // compared as drawn, for example against txtItem's 11 px.
    const int inkHeight = metrics.tightBoundingRect(text).height();
    QVERIFY2(inkHeight <= widget->height(),
             qPrintable(QStringLiteral("%1 px high in %2 px").arg(inkHeight).arg(widget->height())));
}

void tst_frmEditor::focusOrder()
{
    // The list ends where it starts, so the last Tab, from chkItem, must wrap back to txtHPL.
    const QStringList order{"txtHPL", "txtHPR", "txtItem", "txtArmor", "chkItem", "txtHPL"};
    // txtHPL already holds the focus when the window first shows.
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(order.first()));
    for (qsizetype i = 1; i < order.size(); ++i) {
        // Tab goes to whatever holds the focus now, as a real key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
    }
}

void tst_frmEditor::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    // name=caption; the shortcuts are checked where they are announced
    // (tst_accessibility) and where they are pressed (opening and saving).
    QTest::addColumn<QStringList>("entries");

    // An empty caption after the = marks a separator; the ellipsis in the Restore caption is a
    // single character, not three dots.
    QTest::newRow("File") << "mnuFile" << "&File"
                          << QStringList{"mnuFileOpen=&Open", "mnuFileSave=&Save",
                                         "mnuFileRestore=&Restore Earlier Copy…",
                                         "mnuFileSep=", "mnuFileExit=&Exit"};
    QTest::newRow("Help") << "mnuHelp" << "&Help"
                          << QStringList{"mnuFileHelp=&Help", "mnuHelpSep=",
                                         "mnuFileAbout=&About"};
}

void tst_frmEditor::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);

    const QList<QAction *> bar = m_window->menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    auto *theMenu = child<QMenu>(menu);
    QVERIFY(bar.contains(theMenu->menuAction()));
    // Exactly two menus on the bar, File first and Help second.
    QCOMPARE(bar.indexOf(theMenu->menuAction()), menu == QLatin1String("mnuFile") ? 0 : 1);
    QCOMPARE(theMenu->title(), title);

    const QList<QAction *> actions = theMenu->actions();
    QCOMPARE(actions.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // split gives the object name, then the caption; a separator's caption is the empty string
        // after the =.
        const QStringList expected = entries[i].split(QLatin1Char('='));
        QAction *action = actions[i];
        QCOMPARE(action->objectName(), expected[0]);
        QCOMPARE(action->isSeparator(), expected[1].isEmpty());
        if (!action->isSeparator())
            QCOMPARE(action->text(), expected[1]);
        // Every entry, separators included, must be enabled and visible.
        QVERIFY(action->isEnabled());
        QVERIFY(action->isVisible());
    }
}

void tst_frmEditor::checkBoxIsTwoState()
{
    auto *check = child<QCheckBox>("chkItem");
    QVERIFY(!check->isTristate());
    QCOMPARE(check->checkState(), Qt::Unchecked);
    // The click lands 6 px in from the left at mid-height; a tristate box would go from Unchecked
    // to PartiallyChecked on this first click, so reaching Checked, then Unchecked again, shows
    // only two states exist.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    QCOMPARE(check->checkState(), Qt::Checked);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    QCOMPARE(check->checkState(), Qt::Unchecked);
}

// --- the commands -------------------------------------------------------------

void tst_frmEditor::openLoadsAndCtrlSSavesToTheSameFile()
{
    // 0 and 255 are the two ends of a byte, so both edges of the range must load and save.
    const QByteArray original = saveWith(0, 255, 10, 99);
    const QString path = writeFile("save.dat", original);

    openThroughDialog(path);
    QCOMPARE(box("txtHPL")->text(), QStringLiteral("0"));
    QCOMPARE(box("txtHPR")->text(), QStringLiteral("255"));
    QCOMPARE(box("txtItem")->text(), QStringLiteral("10"));
    QCOMPARE(box("txtArmor")->text(), QStringLiteral("99"));
    QCOMPARE(m_window->currentFile(), path);

    box("txtHPL")->setText(QStringLiteral("42"));
    // A leading space is accepted: " 7" saves as 7.
    box("txtArmor")->setText(QStringLiteral(" 7"));
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    // The expected file is the original with only the two edited bytes changed, so any other byte
    // written fails the comparison.
    QByteArray expected = original;
    expected[kHPL] = 42;
    expected[kArmor] = 7;
    QCOMPARE(readFile(path), expected);
}

void tst_frmEditor::itemBlockIsWrittenWhenTicked()
{
    const QByteArray original = saveWith(1, 2, 3, 4);
    const QString path = writeFile("save.dat", original);
    // Loaded directly without the dialog, since only saving is under test here.
    QVERIFY(m_window->loadFile(path));
    child<QCheckBox>("chkItem")->setChecked(true);
    child<QAction>("mnuFileSave")->trigger();

    QByteArray expected = original;
    // Ticking the box writes seven fixed bytes from index 7098 to 7104; the four value fields
    // start at 7105, so they keep the loaded 3 and the others, and every other byte keeps its
    // pattern.
    expected.replace(7099 - 1, 7, QByteArray::fromHex("01020304050600"));
    QCOMPARE(readFile(path), expected);
}

void tst_frmEditor::cancelKeepsEditsAndTheFileBeingEdited()
{
    const QByteArray original = saveWith(1, 2, 3, 4);
    const QString path = writeFile("save.dat", original);
    openThroughDialog(path);
    box("txtHPR")->setText(QStringLiteral("200"));

    // The empty path closes the dialog, which is how Cancel reaches the window.
    openThroughDialog(QString());  // cancelled
    QCOMPARE(box("txtHPR")->text(), QStringLiteral("200"));
    QCOMPARE(m_window->currentFile(), path);

    child<QAction>("mnuFileSave")->trigger();
    QByteArray expected = original;
    // 200 is above 127, so it goes through char; the byte compared is 0xC8.
    expected[kHPR] = static_cast<char>(200);
    QCOMPARE(readFile(path), expected);
}

void tst_frmEditor::refusedLoadKeepsTheFileBeingEdited_data()
{
    QTest::addColumn<QByteArray>("refused");
    QTest::addColumn<QString>("reason");

    // Every size the core refuses is in its own tests; the window needs one.
    QTest::newRow("short") << patternBytes(7116) << "It is 7116 bytes long, but a save file has at least 7117 bytes.";
}

void tst_frmEditor::refusedLoadKeepsTheFileBeingEdited()
{
    QFETCH(QByteArray, refused);
    QFETCH(QString, reason);

    // A good file is loaded and edited first, so the test can show that the refused load touched
    // neither the boxes nor the file Save writes.
    const QByteArray original = saveWith(1, 2, 3, 4);
    const QString good = writeFile("good.dat", original);
    const QString bad = writeFile("bad.dat", refused);
    QVERIFY(m_window->loadFile(good));
    setBoxes({"5", "6", "7", "8"});

    SeenMessage seen;
    openThroughDialog(bad, &seen);
    QCOMPARE(seen.icon, QMessageBox::Warning);
    // The message is checked in three parts: the file it names, the reason from the data row, and
    // the closing sentence.
    QVERIFY2(seen.text.startsWith(QStringLiteral("Cannot read file %1:\n").arg(QDir::toNativeSeparators(bad))), qPrintable(seen.text));
    QVERIFY2(seen.text.contains(reason), qPrintable(seen.text));
    QVERIFY2(seen.text.endsWith(QStringLiteral("Nothing was loaded.")), qPrintable(seen.text));
    QCOMPARE(box("txtHPL")->text(), QStringLiteral("5"));
    QCOMPARE(m_window->currentFile(), good);
    // The refused file is only read: its bytes stay as written, before and after the save.
    QCOMPARE(readFile(bad), refused);

    child<QAction>("mnuFileSave")->trigger();
    // Save goes to good.dat, with the edits 5, 6, 7 and 8.
    QCOMPARE(readFile(good), saveWith(5, 6, 7, 8));
    QCOMPARE(readFile(bad), refused);
}

void tst_frmEditor::outOfRangeValueStopsTheSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    // One bad value per row: 256 is one above the range, -1 one below, 300 further above, and
    // 255.5 lies in range but is not whole.
    QTest::newRow("txtHPL") << "txtHPL" << "Health, left" << "256";
    QTest::newRow("txtHPR") << "txtHPR" << "Health, right" << "-1";
    QTest::newRow("txtItem") << "txtItem" << "Item Left" << "300";
    QTest::newRow("txtArmor") << "txtArmor" << "Armor hits left" << "255.5";
}

void tst_frmEditor::outOfRangeValueStopsTheSave()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(QString, text);

    const QByteArray original = saveWith(1, 2, 3, 4);
    const QString path = writeFile("save.dat", original);
    QVERIFY(m_window->loadFile(path));
    // The other boxes hold a valid 9 and the item box is ticked, so a save that wrote anything
    // before checking every box would change the file.
    setBoxes({"9", "9", "9", "9"});
    box(name)->setText(text);
    child<QCheckBox>("chkItem")->setChecked(true);

    SeenMessage seen;
    expectMessage(&seen);
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    // The warning's loop runs inside the key press; afterwards the window must have the keyboard
    // back before focus can be checked.
    waitUntilActive();
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttonCount, 1);
    QVERIFY2(seen.text.contains(field), qPrintable(seen.text));
    QVERIFY2(seen.text.contains(QStringLiteral("whole number from 0 to 255")), qPrintable(seen.text));
    // The rejected text is quoted in curly quotes, for example “256”.
    QVERIFY2(seen.text.contains(QStringLiteral("\u201c%1\u201d").arg(text)), qPrintable(seen.text));
    QVERIFY2(seen.text.endsWith(QStringLiteral("The file was not changed.")), qPrintable(seen.text));

    QCOMPARE(readFile(path), original);
    // The focus goes to the bad box, checked at once through the window and then through the
    // application once the window is active; its text is selected, so typing replaces it.
    QCOMPARE(m_window->focusWidget(), box(name));
    QTRY_COMPARE(QApplication::focusWidget(), box(name));
    QCOMPARE(box(name)->selectedText(), text);
    // Every box keeps what was typed: the refused save clears or corrects nothing.
    for (const QString &other : QStringList{"txtHPL", "txtHPR", "txtItem", "txtArmor"})
        QCOMPARE(box(other)->text(), other == name ? text : QStringLiteral("9"));
}

void tst_frmEditor::saveOfAVanishedFileIsReported()
{
    const QString path = writeFile("save.dat", saveWith(1, 2, 3, 4));
    QVERIFY(m_window->loadFile(path));
    // Removed after loading, so the window holds a name that no longer exists when Save runs.
    QVERIFY(QFile::remove(path));

    SeenMessage seen;
    expectMessage(&seen);
    child<QAction>("mnuFileSave")->trigger();
    QVERIFY2(seen.text.startsWith(QStringLiteral("Cannot write file %1:\n").arg(QDir::toNativeSeparators(path))), qPrintable(seen.text));
    // The reason ends with the system's text for a missing file.
    QVERIFY2(seen.text.contains(QStringLiteral("No such file or directory.")), qPrintable(seen.text));
    // The failed save must not create the file again.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(box("txtHPL")->text(), QStringLiteral("1"));
}

void tst_frmEditor::saveBeforeOpenDoesNothing()
{
    // No file is open, so every box starts empty.
    for (const char *name : {"txtHPL", "txtHPR", "txtItem", "txtArmor"})
        QCOMPARE(box(name)->text(), QString());
    // 999 is out of range, yet with no file open Ctrl+S must show no warning and no dialog.
    setBoxes({"1", "2", "3", "999"});
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    // The wait lets a modal that comes late appear and be recorded.
    QTest::qWait(50);
    QVERIFY2(m_unexpected.isEmpty(), "Save before Open showed a window");
    // The out-of-range text is left as typed.
    QCOMPARE(box("txtArmor")->text(), QStringLiteral("999"));
}

void tst_frmEditor::fileNameIsShownAsItIs_data()
{
    QTest::addColumn<QString>("name");

    // A tag that rich text would render, an entity that rich text would turn into an ampersand,
    // and letters beyond ASCII.
    QTest::newRow("markup") << "<b>slot 1.sav";
    QTest::newRow("entity") << "slot &amp; 2.sav";
    QTest::newRow("non-ASCII") << "Spielstand éü 日本.sav";
}

// A warning shows the file's name exactly as it is: never as markup.
void tst_frmEditor::fileNameIsShownAsItIs()
{
    QFETCH(QString, name);
    // 100 bytes is far below the 7117 a save needs, so every row's load is refused and the warning
    // names the file.
    const QString path = writeFile(name, patternBytes(100));

    SeenMessage seen;
    openThroughDialog(path, &seen);
    // Plain text means the name's < and & show as typed instead of being read as markup.
    QCOMPARE(seen.format, Qt::PlainText);
    QVERIFY2(seen.text.startsWith(QStringLiteral("Cannot read file %1:\n")
                                      .arg(QDir::toNativeSeparators(path))),
             qPrintable(seen.text));
    // Nothing was loaded before, so the refused file leaves no current file.
    QVERIFY(m_window->currentFile().isEmpty());
}

void tst_frmEditor::droppedFileOpens_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("on the window") << "client";
    QTest::newRow("on a box") << "txtItem";
    QTest::newRow("on the check box") << "chkItem";
}

// A file dropped anywhere on the window loads as Open would load it, and
// becomes the file that Save writes.
void tst_frmEditor::droppedFileOpens()
{
    QFETCH(QString, target);
    const QByteArray original = saveWith(1, 2, 3, 4);
    const QString path = writeFile("dropped.sav", original);

    auto *widget = child<QWidget>(target);
    QMimeData data;  // as file managers offer it: the URL, and the same as text
    data.setUrls({QUrl::fromLocalFile(path)});
    data.setText(QUrl::fromLocalFile(path).toString());
    const QPoint at = widget->rect().center();
    // The events go straight to the widget with no real drag; the enter must be accepted, since a
    // real drag only drops where its enter was accepted.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    QVERIFY(drop.isAccepted());

    // QTRY_COMPARE lets the load finish in a later event if the window puts it off.
    QTRY_COMPARE(m_window->currentFile(), path);
    // 3 is the item value of saveWith(1, 2, 3, 4), so the values were loaded, not just the name
    // taken.
    QCOMPARE(box("txtItem")->text(), QStringLiteral("3"));
    box("txtHPL")->setText(QStringLiteral("11"));
    child<QAction>("mnuFileSave")->trigger();
    // The dropped file becomes the file Save writes: only HPL changes to 11.
    QCOMPARE(readFile(path), saveWith(11, 2, 3, 4));
}

// Text dragged into a box is the box's own business, not a file to open.
void tst_frmEditor::droppedTextIsNoFile()
{
    // Only text and no URL, so the client area must refuse the enter, leaving text drops to the
    // boxes.
    QMimeData data;
    data.setText(QStringLiteral("12"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window->centralWidget(), &enter);
    QVERIFY(!enter.isAccepted());
    // The wait gives a deferred load the chance to show itself; none must.
    QTest::qWait(30);
    QVERIFY(m_window->currentFile().isEmpty());
}

void tst_frmEditor::nameKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("inTheDialog");  // Qt lists only names that are UTF-8
    QTest::addColumn<bool>("asQUrl");  // dropped from a Qt program: QMimeData::setUrls

    // Next to each name that is no UTF-8, a file whose name shows the same
    // where such a byte reads as U+FFFD: a name that went through QString
    // opens that one.
    QTest::newRow("byte 0xE9") << QByteArray() << QByteArray("save\xE9.sav") << false << false;
    QTest::newRow("byte 0xE9, as QUrl") << QByteArray() << QByteArray("save\xE9.sav") << false << true;
    QTest::newRow("byte 0xE9 in the folder") << QByteArray("games\xE9") << QByteArray("save.sav") << false << false;
    // 0xC3 starts a two-byte UTF-8 sequence but 0x28 cannot continue it, so this name is no UTF-8
    // although each byte alone could appear in some.
    QTest::newRow("bytes 0xC3 0x28") << QByteArray() << QByteArray("slot\xC3\x28.sav") << false << false;
    QTest::newRow("U+00E9") << QByteArray() << QByteArray("save\xC3\xA9.sav") << true << false;
    QTest::newRow("U+65E5 U+672C") << QByteArray() << QByteArray("\xE6\x97\xA5\xE6\x9C\xAC.sav") << true << false;
    QTest::newRow("U+1F3AE") << QByteArray() << QByteArray("slot \xF0\x9F\x8E\xAE.sav") << true << false;
    // These are U+FFFD's own three bytes, so the name is valid UTF-8, has no look-alike, and the
    // dialog lists it.
    QTest::newRow("U+FFFD, the file's own") << QByteArray() << QByteArray("save\xEF\xBF\xBD.sav") << true << false;
}

// A dropped file, and one chosen in the open dialog where Qt lists it, opens
// by its own bytes, and Save writes to that very file: not to another whose
// name shows the same, nor to a new one.
void tst_frmEditor::nameKeepsItsBytes()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    QFETCH(bool, inTheDialog);
    QFETCH(bool, asQUrl);

    // Each row in a folder of its own, away from the other rows' files.
    static int row = 0;
    // The static counter numbers the rows names1, names2 and so on, so every row of the run gets a
    // folder that does not exist yet and mkdir must succeed.
    QByteArray relative = "names" + QByteArray::number(++row);
    QVERIFY(::mkdir((QFile::encodeName(m_dir.path()) + '/' + relative).constData(), 0755) == 0);
    // A folder row puts the odd byte in a subfolder, so bytes in the folder part must survive as
    // well as those in the name.
    if (!folder.isEmpty()) {
        relative += '/' + folder;
        QVERIFY(::mkdir((QFile::encodeName(m_dir.path()) + '/' + relative).constData(), 0755) == 0);
    }
    relative += '/' + name;
    const QByteArray path = writeBytesNamed(relative, saveWith(1, 2, 3, 4));
    // The round trip through QString gives the name a QString-based open would reach; for a valid
    // UTF-8 name it is the same bytes and hasLookAlike is false.
    const QByteArray lookAlike = QFile::encodeName(QFile::decodeName(path));
    const bool hasLookAlike = lookAlike != path;
    if (hasLookAlike) {
        if (!folder.isEmpty())
            QVERIFY(::mkdir(lookAlike.left(lookAlike.lastIndexOf('/')).constData(), 0755) == 0);
        // The look-alike holds 9s, so a load or save that reached it instead shows in the boxes or
        // its bytes; mid strips the temporary folder and its slash, since writeBytesNamed takes a
        // relative name.
        writeBytesNamed(lookAlike.mid(QFile::encodeName(m_dir.path()).size() + 1), saveWith(9, 9, 9, 9));
    }

    // Taken before the drop, to show after the save that no file was added beside the save.
    const std::vector<kestrane::system::FileName> before = filesIn(path);

    // As file managers offer it: the bytes percent-encoded, "%E9".
    const QByteArray url = "file://" + path.toPercentEncoding("/");
    QMimeData data;
    // The URL goes either through setUrls, as a Qt program offers it, or as raw text/uri-list
    // bytes, whose lines end in CR LF.
    if (asQUrl)
        data.setUrls({QUrl::fromEncoded(url)});
    else
        data.setData(QStringLiteral("text/uri-list"), url + "\r\n");
    auto *client = child<QWidget>("client");
    QDragEnterEvent enter(client->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(client, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(client->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(client, &drop);
    QVERIFY(drop.isAccepted());
    // Compared as the native name's bytes, so a name that only looks the same fails.
    QTRY_COMPARE(QByteArray::fromStdString(m_window->currentFileName().native()), path);
    // 1 and 4 come from the real file; the look-alike would show 9.
    QCOMPARE(box("txtHPL")->text(), QStringLiteral("1"));
    QCOMPARE(box("txtArmor")->text(), QStringLiteral("4"));

    box("txtHPL")->setText(QStringLiteral("11"));
    child<QAction>("mnuFileSave")->trigger();
    // The save wrote 11 into this very file, the look-alike kept its 9s, and the unchanged listing
    // shows no new file was made.
    QCOMPARE(readBytesNamed(path), saveWith(11, 2, 3, 4));
    if (hasLookAlike)
        QCOMPARE(readBytesNamed(lookAlike), saveWith(9, 9, 9, 9));
    QCOMPARE(filesIn(path), before);

    // Names that are no UTF-8 stop here, since Qt's dialog does not list them.
    if (!inTheDialog)
        return;
    // The dialog, once another file is open.
    QVERIFY(m_window->loadFile(writeFile(QStringLiteral("other.sav"), saveWith(5, 5, 5, 5))));
    // decodeName is exact for these rows because their names are valid UTF-8.
    openThroughDialog(QFile::decodeName(path));
    QCOMPARE(QByteArray::fromStdString(m_window->currentFileName().native()), path);
    // 11 is the value the earlier save wrote, read back through the dialog's load.
    QCOMPARE(box("txtHPL")->text(), QStringLiteral("11"));
    box("txtHPR")->setText(QStringLiteral("22"));
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytesNamed(path), saveWith(11, 22, 3, 4));
}

// Qt reads names as UTF-8 and shows a byte that is no UTF-8 as U+FFFD. Where
// a file whose name holds U+FFFD stands beside one whose name is no UTF-8,
// the dialog's name cannot tell them apart: the choice is refused, by the
// name as the dialog showed it, and nothing changes.
void tst_frmEditor::chosenNameThatCannotBeBytesIsRefused()
{
    // Three files: a plain one to edit, one whose name holds the byte 0xE9 and is no UTF-8, and
    // one whose name holds U+FFFD's own bytes, which decodes to the same text as the second.
    const QByteArray good = writeBytesNamed(QByteArray("good.sav"), saveWith(1, 2, 3, 4));
    const QByteArray notText = writeBytesNamed(QByteArray("save\xE9.sav"), saveWith(6, 6, 6, 6));
    const QByteArray ownReplacement = writeBytesNamed(QByteArray("save\xEF\xBF\xBD.sav"), saveWith(9, 9, 9, 9));
    QVERIFY(m_window->loadFile(QFile::decodeName(good)));
    setBoxes({"5", "6", "7", "8"});
    // The U+FFFD name is kept as the dialog would show it, then its file removed, leaving only the
    // file that is no UTF-8 behind that shown name.
    const QString shown = QFile::decodeName(ownReplacement);
    QVERIFY(::unlink(ownReplacement.constData()) == 0);

    // Alone, the file that is no UTF-8 is not in Qt's list, and its name as
    // shown is no file: the dialog says so itself and stays open.
    QString qtSaid;
    // First handler: the file dialog, given the shown name and Enter.
    whenModal([&shown](QWidget *modal) {
        auto *name = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name) {
            modal->close();
            return;
        }
        name->setText(shown);
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Second handler: the message box Qt's dialog raises over itself; it keeps the text, closes
    // the box, and closes the dialog in a later event once the box's loop has ended, so both loops
    // finish and the key press returns.
    whenModal([&qtSaid](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            qtSaid = box->text();
        // The dialog is the window of the box's parent; with no parent there is nothing more to
        // close.
        QWidget *dialog = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
        modal->close();
        if (dialog)
            QTimer::singleShot(0, dialog, [dialog] { dialog->close(); });
    });
    QTest::keyClick(m_window, Qt::Key_O, Qt::ControlModifier);
    waitUntilActive();
    // "not found" is Qt's own wording, and the current file is still good.sav.
    QVERIFY2(qtSaid.contains(QStringLiteral("not found")), qPrintable(qtSaid));
    QCOMPARE(QByteArray::fromStdString(m_window->currentFileName().native()), good);

    // Beside a file whose name is those very bytes, the dialog takes the
    // name; the window refuses it.
    writeBytesNamed(QByteArray("save\xEF\xBF\xBD.sav"), saveWith(9, 9, 9, 9));
    SeenMessage seen;
    // This time the dialog accepts the name, and the window's own warning follows it.
    openThroughDialog(shown, &seen);
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.format, Qt::PlainText);
    QVERIFY2(seen.text.startsWith(QStringLiteral("Cannot open file %1:\n").arg(shown)), qPrintable(seen.text));
    QVERIFY2(seen.text.contains(QStringLiteral("Nothing was loaded.")), qPrintable(seen.text));
    QCOMPARE(QByteArray::fromStdString(m_window->currentFileName().native()), good);
    QCOMPARE(box("txtHPL")->text(), QStringLiteral("5"));

    // Save still writes good.sav with the edits, and both look-alike files keep their own bytes.
    child<QAction>("mnuFileSave")->trigger();
    QCOMPARE(readBytesNamed(good), saveWith(5, 6, 7, 8));
    QCOMPARE(readBytesNamed(notText), saveWith(6, 6, 6, 6));
    QCOMPARE(readBytesNamed(ownReplacement), saveWith(9, 9, 9, 9));
}

// The window's own colours, under a dark desktop theme that would otherwise
// turn the boxes dark and the client area grey: white boxes with black
// digits, white captions on black.
void tst_frmEditor::coloursHoldUnderADarkPalette()
{
    const QPalette previous = QApplication::palette();
    QPalette dark = previous;
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    // The dark palette is set for the whole application before the window below is built, so the
    // window is made under it.
    QApplication::setPalette(dark);

    // A window of its own, built after the palette changed, unlike m_window from init.
    kestrane::editor::MainWindow window;
    window.show();
    // Exposed rather than active: grab needs the window painted, not the keyboard.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *hpl = window.findChild<QLineEdit *>(QStringLiteral("txtHPL"));
    hpl->setText(QStringLiteral("8"));
    const QImage image = hpl->grab().toImage();
    const QImage whole = window.grab().toImage();
    // Restored right after the grabs and before any check, so a failing check does not leave the
    // dark palette to the tests that follow.
    QApplication::setPalette(previous);

    QCOMPARE(hpl->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(hpl->palette().color(QPalette::Text), QColor(Qt::black));
    // A pixel at the right end of the box's top row, away from the single digit, must show the
    // white base.
    QCOMPARE(image.pixelColor(image.width() - 2, 1), QColor(Qt::white));
    bool inked = false;  // the digit is drawn in black
    // Any pixel with lightness below 64 of 255 counts as ink; both loops stop at the first one.
    for (int y = 0; y < image.height() && !inked; ++y) {
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = image.pixelColor(x, y).lightness() < 64;
    }
    QVERIFY(inked);

    // The client area is filled black where no control covers it.
    QWidget *client = window.centralWidget();
    // Nothing covers the client area at (1, 1), so the grab there shows the area's own fill; mapTo
    // turns the point into window coordinates for the window's grab.
    QVERIFY(!client->childAt(1, 1));
    QCOMPARE(whole.pixelColor(client->mapTo(&window, QPoint(1, 1))), QColor(Qt::black));
    for (const char *name : {"lblEditor_0", "lblEditor_1", "lblEditor_2", "chkItem"}) {
        QCOMPARE(window.findChild<QWidget *>(QString::fromLatin1(name))->palette().color(QPalette::WindowText),
                 QColor(Qt::white));
    }
    // The check box's caption must stand out against the window behind it.
    auto *check = window.findChild<QCheckBox *>(QStringLiteral("chkItem"));
    QCOMPARE(check->palette().color(QPalette::Base), QColor(Qt::white));
    // Either the check box paints no background of its own, letting the black client area show, or
    // it fills with black itself.
    QVERIFY(!check->autoFillBackground()
            || check->palette().color(QPalette::Window) == QColor(Qt::black));
}

void tst_frmEditor::about()
{
    SeenMessage seen;
    expectMessage(&seen);
    // The box's loop runs inside trigger, so seen is filled by the time trigger returns.
    child<QAction>("mnuFileAbout")->trigger();
    QCOMPARE(seen.title, QStringLiteral("About Vizad Kestrane 4 Editor"));
    // The text must be exactly three lines, each compared whole.
    QCOMPARE(seen.text.split(QLatin1Char('\n')),
             (QStringList{"Programmed by: Ferrowin", "Offset list: Daltrix", "Bugtest: Hemly"}));
    QCOMPARE(seen.icon, QMessageBox::Information);
    // A single button closes the box.
    QCOMPARE(seen.buttonCount, 1);
}

void tst_frmEditor::helpDoesNothing()
{
    setBoxes({"1", "2", "3", "4"});
    child<QAction>("mnuFileHelp")->trigger();
    // The wait gives any modal time to appear and be recorded.
    QTest::qWait(50);
    QVERIFY2(m_unexpected.isEmpty(), "Help showed a window");
    QVERIFY(m_window->isVisible());
    QCOMPARE(box("txtHPL")->text(), QStringLiteral("1"));
}

void tst_frmEditor::exitClosesTheWindow()
{
    const QString path = writeFile("save.dat", saveWith(1, 2, 3, 4));
    QVERIFY(m_window->loadFile(path));
    // The box is edited but never saved.
    box("txtHPL")->setText(QStringLiteral("77"));
    child<QAction>("mnuFileExit")->trigger();
    // Exit hides the window without asking about the edit and without writing: the file is still
    // what was loaded.
    QVERIFY(!m_window->isVisible());
    QVERIFY2(m_unexpected.isEmpty(), "Exit asked a question");
    QCOMPARE(readFile(path), saveWith(1, 2, 3, 4));
}

// Esc on that question is No: the box closes, and the game's change stays
// as it is.
void tst_frmEditor::escapeOnTheChangedOnDiskQuestionWritesNothing()
{
    const QString path = writeFile("save.dat", saveWith(1, 2, 3, 4));
    QVERIFY(m_window->loadFile(path));
    box("txtArmor")->setText(QStringLiteral("50"));
    const QByteArray byTheGame = saveWith(99, 2, 3, 4);
    // Written again after the load, as the game would, so the file on disk no longer matches what
    // the window loaded.
    writeFile("save.dat", byTheGame);

    bool asked = false;
    bool closedByEscape = false;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        asked = box && box->text().contains(QStringLiteral("changed on disk"));
        // Escape goes to the box inside its own loop.
        QTest::keyClick(modal, Qt::Key_Escape);
        closedByEscape = !modal->isVisible();
        // If Escape left the box open, No is clicked so the loop ends and the test fails on
        // closedByEscape instead of hanging.
        if (box && !closedByEscape)
            box->button(QMessageBox::No)->click();  // rather than wait for ever
    });
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(asked);
    QVERIFY2(closedByEscape, "Esc left the question open");
    // Nothing was written: the game's bytes, with HPL 99, stay.
    QCOMPARE(readFile(path), byTheGame);
}

// The game wrote to the save after it loaded: Ctrl+S asks first, with Yes
// and No, and Enter takes the default, No, which writes nothing.
void tst_frmEditor::changedOnDiskAsksWithNoAsTheDefault()
{
    const QByteArray original = saveWith(1, 2, 3, 4);
    const QString path = writeFile("save.dat", original);
    QVERIFY(m_window->loadFile(path));
    box("txtArmor")->setText(QStringLiteral("50"));
    const QByteArray byTheGame = saveWith(99, 2, 3, 4);
    writeFile("save.dat", byTheGame);

    QString question;
    bool yesAndNo = false;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box) {
            question = box->text();
            // Two buttons, one of them Yes, and No as the default, which Enter presses.
            yesAndNo = box->buttons().size() == 2 && box->button(QMessageBox::Yes)
                && box->defaultButton() == box->button(QMessageBox::No);
        }
        QTest::keyClick(modal, Qt::Key_Return);
    });
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(yesAndNo);
    QVERIFY2(question.contains(QStringLiteral("changed on disk")), qPrintable(question));
    // No writes nothing, so the game's bytes stay.
    QCOMPARE(readFile(path), byTheGame);

    waitUntilActive();
    // The file still differs, so the second Ctrl+S asks again; this time Yes.
    whenModal([](QWidget *modal) {
        qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Yes)->click();
    });
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    // Yes writes the window's values over the game's: HPL goes back to 1 from the boxes and armor
    // becomes 50, so the game's 99 is lost.
    QCOMPARE(readFile(path), saveWith(1, 2, 3, 50));
}

void tst_frmEditor::restoreListsTheCopiesOverTheWindow_data()
{
    QTest::addColumn<QString>("fileName");  // a save of this test's own, its copies its own
    QTest::addColumn<bool>("takeOldest");   // End and Enter; else Esc

    QTest::newRow("the oldest copy put back") << "restore 1.dat" << true;
    QTest::newRow("Esc changes nothing") << "restore 2.dat" << false;
}

// File > Restore Earlier Copy… shows the save's copies in a dialog over the
// window, newest first; the oldest, taken by keyboard, is the save again,
// to the byte, and the boxes show its values. Esc leaves all as it was.
void tst_frmEditor::restoreListsTheCopiesOverTheWindow()
{
    QFETCH(QString, fileName);
    QFETCH(bool, takeOldest);
    const QByteArray original = saveWith(1, 2, 3, 4);
    const QString path = writeFile(fileName, original);
    QVERIFY(m_window->loadFile(path));
    // Two saves, 10 then 20; the rows check below expects them to have left two copies.
    for (const char *value : {"10", "20"}) {
        box("txtHPL")->setText(QString::fromLatin1(value));
        child<QAction>("mnuFileSave")->trigger();
    }
    // After them the file holds the last value, 20.
    const QByteArray saved = saveWith(20, 2, 3, 4);
    QCOMPARE(readFile(path), saved);

    int rows = -1;
    whenModal([&](QWidget *modal) {
        // The dialog is frmRestore, parented to the main window so it shows over it.
        QCOMPARE(modal->objectName(), QStringLiteral("frmRestore"));
        QCOMPARE(modal->parentWidget(), m_window);
        auto *table = modal->findChild<QTreeWidget *>(QStringLiteral("lstChoices"));
        QVERIFY(table);
        // Counted before any key, so rows is what the list showed.
        rows = table->topLevelItemCount();
        if (takeOldest) {
            // End selects the last row, which, with newest first, is the oldest copy, and Return
            // takes it.
            QTest::keyClick(table, Qt::Key_End);
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            QTest::keyClick(table, Qt::Key_Escape);
        }
    });
    // Taking a copy ends with an information message; Esc shows none, so nothing more is queued.
    SeenMessage done;
    if (takeOldest)
        expectMessage(&done);
    child<QAction>("mnuFileRestore")->trigger();
    QCOMPARE(rows, 2);
    // The oldest copy is the file as first loaded, with HPL 1; after Esc the file and the box keep
    // 20.
    QCOMPARE(readFile(path), takeOldest ? original : saved);
    QCOMPARE(box("txtHPL")->text(), takeOldest ? QStringLiteral("1") : QStringLiteral("20"));
    if (takeOldest)
        QCOMPARE(done.icon, QMessageBox::Information);
}

// QTEST_MAIN builds the QApplication the widgets need and runs every test slot.
QTEST_MAIN(tst_frmEditor)
#include "tst_frmeditor.moc"
