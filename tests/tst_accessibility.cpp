// The editor window as a screen reader sees it: every box, the check box and
// both menus can be reached from the window through Qt's accessibility tree,
// and each says what it is and what it is called.
#include "mainwindow.h"

#include <QAccessible>
#include <QCheckBox>
#include <QTest>

#include <functional>

namespace {

using Match = std::function<bool(QAccessibleInterface *)>;

// Depth-first search of the accessibility tree below (and including) root.
QAccessibleInterface *find(QAccessibleInterface *root, const Match &match)
{
    // A null interface ends its branch with nothing found. This guard also covers a null child
    // from child(), which would otherwise be dereferenced on the next call.
    if (!root)
        return nullptr;
    // The root is tested before its children, so the first match in depth-first order wins and
    // deeper or later matches are never reached.
    if (match(root))
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        // Returns as soon as one child's subtree holds a match, so later siblings are not
        // searched.
        if (QAccessibleInterface *found = find(root->child(i), match))
            return found;
    }
    return nullptr;
}

// Visits every interface below and including root, each parent before its children, with the same
// null guard as find.
void forEach(QAccessibleInterface *root, const std::function<void(QAccessibleInterface *)> &visit)
{
    if (!root)
        return;
    visit(root);
    for (int i = 0; i < root->childCount(); ++i)
        forEach(root->child(i), visit);
}

// The direct child of parent with this role and name.
QAccessibleInterface *childNamed(QAccessibleInterface *parent, QAccessible::Role role,
                                 const QString &name)
{
    // A null parent gives null, as when menuBar() finds no bar, so the caller's check reports it
    // instead of crashing.
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface *child = parent->child(i);
        // Both the role and the exact Name must match. The name is compared as it stands, so
        // "Restore Earlier Copy…" must carry its ellipsis character.
        if (child && child->role() == role && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

// Labels an interface in failure messages: its role as the enum's number, and its object's
// objectName, or an empty name when the interface has no QObject.
QString describe(QAccessibleInterface *iface)
{
    const QObject *object = iface->object();
    return QStringLiteral("role %1, object \"%2\"")
        .arg(int(iface->role()))
        .arg(object ? object->objectName() : QString());
}

}  // namespace

// Qt Test runs init before each test function, and before each data row, and cleanup after it.
// Every check therefore starts from a fresh window.
class tst_Accessibility : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textBoxes_data();
    void textBoxes();
    void checkBox();
    void menus_data();
    void menus();
    void menuCommands_data();
    void menuCommands();
    void nothingReachableIsNameless();

private:
    QAccessibleInterface *windowInterface() const;
    QAccessibleInterface *menuBar() const;

    kestrane::editor::MainWindow *m_window = nullptr;
};

void tst_Accessibility::init()
{
    // A new window each time means the "255" typed in one textBoxes row is gone in the next, and
    // the check box starts unticked.
    m_window = new kestrane::editor::MainWindow;
    m_window->show();
    // The window must be shown and exposed before the tree is searched and keys are sent to its
    // boxes.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void tst_Accessibility::cleanup()
{
    delete m_window;
    // Nulling the pointer keeps a later cleanup from deleting the same window twice.
    m_window = nullptr;
}

QAccessibleInterface *tst_Accessibility::windowInterface() const
{
    return QAccessible::queryAccessibleInterface(m_window);
}

QAccessibleInterface *tst_Accessibility::menuBar() const
{
    // Takes the first menu bar in depth-first order. It is null if there is none.
    return find(windowInterface(), [](QAccessibleInterface *iface) {
        return iface->role() == QAccessible::MenuBar;
    });
}

void tst_Accessibility::textBoxes_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("name");

    // Each row pairs a widget's objectName with the accessible name a screen reader should read
    // for it.
    QTest::newRow("health left") << "txtHPL" << "Health, left";
    QTest::newRow("health right") << "txtHPR" << "Health, right";
    QTest::newRow("items left") << "txtItem" << "Item Left";
    QTest::newRow("armor hits") << "txtArmor" << "Armor hits left";
}

void tst_Accessibility::textBoxes()
{
    QFETCH(QString, objectName);
    QFETCH(QString, name);

    auto *box = m_window->findChild<QWidget *>(objectName);
    QVERIFY(box);
    // The box is found by its QObject, not by its name. A wrong accessible name then shows up in
    // the comparison below instead of as a box that cannot be found.
    QAccessibleInterface *iface = find(windowInterface(), [box](QAccessibleInterface *i) {
        return i->object() == box;
    });
    QVERIFY2(iface, "the box is not in the window's accessibility tree");
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QVERIFY(iface->state().focusable);
    QVERIFY(!iface->state().readOnly);

    // What is typed reaches a screen reader as the box's value.
    QTest::keyClicks(box, QStringLiteral("255"));
    // The box's text is read two ways, as Value and through the text interface, since a screen
    // reader may use either.
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("255"));
    QVERIFY(iface->textInterface());
    // Reading from 0 to characterCount gives the whole text, so "255" must be all of it.
    QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()),
             QStringLiteral("255"));
}

void tst_Accessibility::checkBox()
{
    auto *box = m_window->findChild<QCheckBox *>(QStringLiteral("chkItem"));
    QVERIFY(box);
    QAccessibleInterface *iface = find(windowInterface(), [box](QAccessibleInterface *i) {
        return i->object() == box;
    });
    QVERIFY2(iface, "the check box is not in the window's accessibility tree");
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Have All Items"));
    QVERIFY(iface->state().focusable);
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);

    // A screen reader's toggle ticks it, and the tick is reported back.
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Toggling twice checks both directions. After each toggle, the widget and the state reported
    // back must agree.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(box->isChecked());
    QVERIFY(iface->state().checked);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(!box->isChecked());
    QVERIFY(!iface->state().checked);
}

void tst_Accessibility::menus_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("accelerator");

    // Qt names a menu by its title without the mnemonic's '&', and gives the
    // mnemonic as the accelerator.
    QTest::newRow("File") << "File" << "Alt+F";
    QTest::newRow("Help") << "Help" << "Alt+H";
}

void tst_Accessibility::menus()
{
    QFETCH(QString, title);
    QFETCH(QString, accelerator);

    QAccessibleInterface *bar = menuBar();
    QVERIFY2(bar, "no menu bar in the window's accessibility tree");

    QAccessibleInterface *item = childNamed(bar, QAccessible::MenuItem, title);
    QVERIFY2(item, "the menu is not on the menu bar");
    QCOMPARE(item->text(QAccessible::Accelerator), accelerator);
    QAccessibleActionInterface *actions = item->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));

    // The menu item must have exactly one child, its popup, which menuCommands goes on to search.
    QCOMPARE(item->childCount(), 1);
    QCOMPARE(item->child(0)->role(), QAccessible::PopupMenu);
}

void tst_Accessibility::menuCommands_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("accelerator");

    // A command with a shortcut is announced with the shortcut, the others
    // with their mnemonic.
    QTest::newRow("File, Open") << "File" << "Open" << "Ctrl+O";
    QTest::newRow("File, Save") << "File" << "Save" << "Ctrl+S";
    QTest::newRow("File, Restore") << "File" << "Restore Earlier Copy…" << "Alt+R";
    QTest::newRow("File, Exit") << "File" << "Exit" << "Alt+E";
    QTest::newRow("Help, Help") << "Help" << "Help" << "Alt+H";
    QTest::newRow("Help, About") << "Help" << "About" << "Alt+A";
}

void tst_Accessibility::menuCommands()
{
    QFETCH(QString, menu);
    QFETCH(QString, command);
    QFETCH(QString, accelerator);

    QAccessibleInterface *menuItem = childNamed(menuBar(), QAccessible::MenuItem, menu);
    QVERIFY(menuItem);
    // Guards child(0) below against a menu with no popup.
    QVERIFY(menuItem->childCount() == 1);
    QAccessibleInterface *popup = menuItem->child(0);

    // Only the popup's direct children are searched, so a command of the same name in the other
    // menu is never picked.
    QAccessibleInterface *item = childNamed(popup, QAccessible::MenuItem, command);
    QVERIFY2(item, "the command is not in its menu's accessibility tree");
    QCOMPARE(item->text(QAccessible::Accelerator), accelerator);
    QVERIFY(!item->state().disabled);
    QAccessibleActionInterface *actions = item->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

void tst_Accessibility::nothingReachableIsNameless()
{
    // Anything a user can move to or choose must have a name to be read out;
    // this guards controls and commands added later, not only the ones above.
    int controls = 0;
    QStringList nameless;
    forEach(windowInterface(), [&](QAccessibleInterface *iface) {
        // Menu items and the other listed roles count even when they are not focusable. Without
        // them, menu commands would escape the check.
        const bool choosable = iface->state().focusable
            || iface->role() == QAccessible::MenuItem
            || iface->role() == QAccessible::PushButton
            || iface->role() == QAccessible::CheckBox
            || iface->role() == QAccessible::EditableText;
        if (!choosable)
            return;
        ++controls;
        // A name made only of spaces trims to empty and counts as nameless.
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            nameless << describe(iface);
    });
    // The failure message names every nameless control, each as describe gives it, joined by "; ".
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral("; "))));
    // Four boxes, the check box, two menus and their six commands.
    QCOMPARE(controls, 13);
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
