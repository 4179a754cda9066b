#include "frmeditor.h"

#include "formlayout.h"
#include "formtexts.h"
#include "messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <string>
#include <utility>

using kestrane::gamefile::CheckValue;
using kestrane::gamefile::Failure;
using kestrane::gamefile::Field;
using kestrane::gamefile::Outcome;
namespace ui = kestrane::ui;

namespace {

// The window is laid out in twips, fifteen to a logical pixel; Qt scales
// logical pixels to the screen.
constexpr int px(int twips) { return twips / 15; }

QRect geometryOf(std::string_view name)
{
    const ui::TwipRect rect = ui::control(name).rect;
    return {px(rect.left), px(rect.top), px(rect.width), px(rect.height)};
}

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The name as the system keeps it: bytes in the local encoding on Unix,
// UTF-16 on Windows.
std::filesystem::path toPath(const QString &fileName)
{
#ifdef Q_OS_WIN
    return fileName.toStdWString();
#else
    return QFile::encodeName(fileName).toStdString();
#endif
}

constexpr QSize kClientSize{px(ui::kClientWidth), px(ui::kClientHeight)};

// Stand-ins for the small dialog fonts the layout was drawn for: narrow
// enough that every caption fits its twip-sized box with room to spare at
// any scale, large enough to read. Sizes are in logical pixels so that text
// scales together with the layout.
QFont captionFont()
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(10);
    font.setStretch(80);
    return font;
}

QFont valueFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    return font;
}

}  // namespace

frmEditor::frmEditor(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(text(ui::kWindowCaption));
    setWindowIcon(QIcon(QStringLiteral(":/icons/" KESTRANE_APP_ID ".png")));
    createControls();
    createMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setAcceptDrops(true);
    txtHPL->setFocus();
}

QString frmEditor::fieldName(Field field)
{
    return text(ui::fieldName(field));
}

void frmEditor::createControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientSize);
    client->setFont(captionFont());
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    auto nextLabel = lblEditor.begin();
    for (const ui::ControlSpec &spec : ui::kControls) {
        if (spec.kind != ui::ControlKind::Label)
            continue;
        auto *label = new QLabel(text(spec.caption), client);
        label->setObjectName(text(spec.name));
        label->setGeometry(geometryOf(spec.name));
        *nextLabel++ = label;
    }

    // White boxes with black digits, and a white square to tick, whatever
    // the desktop's theme: a dark palette would otherwise turn them dark on
    // the black window.
    QPalette boxPalette = QWidget::palette();
    boxPalette.setColor(QPalette::Base, Qt::white);
    boxPalette.setColor(QPalette::Text, Qt::black);
    boxPalette.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
    boxPalette.setColor(QPalette::HighlightedText, Qt::white);
    const auto makeBox = [&](Field field) {
        const std::string_view name = kestrane::gamefile::fieldInfo(field).control;
        auto *box = new QLineEdit(client);
        box->setObjectName(text(name));
        box->setGeometry(geometryOf(name));
        box->setFont(valueFont());
        box->setFrame(false);
        box->setPalette(boxPalette);
        box->setAccessibleName(fieldName(field));
        box->installEventFilter(this);  // a file dropped on a box opens too
        return box;
    };
    txtHPL = makeBox(Field::HPL);
    txtHPR = makeBox(Field::HPR);
    txtItem = makeBox(Field::Item);
    txtArmor = makeBox(Field::Armor);

    chkItem = new QCheckBox(text(ui::control("chkItem").caption), client);
    chkItem->setObjectName(QStringLiteral("chkItem"));
    chkItem->setGeometry(geometryOf("chkItem"));
    QPalette checkPalette = boxPalette;
    checkPalette.setColor(QPalette::Window, Qt::black);
    checkPalette.setColor(QPalette::WindowText, Qt::white);
    chkItem->setPalette(checkPalette);

    // Focus moves through the boxes, then the check box; the labels take none.
    setTabOrder(txtHPL, txtHPR);
    setTabOrder(txtHPR, txtItem);
    setTabOrder(txtItem, txtArmor);
    setTabOrder(txtArmor, chkItem);
}

QFileDialog *frmEditor::openDialog()
{
    // Made on first use, which keeps it out of the program's start-up; kept
    // from then on, so that it opens where the user last looked.
    if (!OSdlg) {
        OSdlg = new QFileDialog(this);
        OSdlg->setObjectName(QStringLiteral("OSdlg"));
        OSdlg->setFileMode(QFileDialog::ExistingFile);
        OSdlg->setAcceptMode(QFileDialog::AcceptOpen);
    }
    return OSdlg;
}

QKeySequence frmEditor::keys(ui::Shortcut shortcut)
{
    switch (shortcut) {
    case ui::Shortcut::CtrlO:
        return QKeySequence(Qt::CTRL | Qt::Key_O);
    case ui::Shortcut::CtrlS:
        return QKeySequence(Qt::CTRL | Qt::Key_S);
    case ui::Shortcut::None:
        break;
    }
    return {};
}

void frmEditor::connectCommand(QAction *action, ui::Command command)
{
    switch (command) {
    case ui::Command::Open:
        connect(action, &QAction::triggered, this, &frmEditor::mnuFileOpen_Click);
        break;
    case ui::Command::Save:
        connect(action, &QAction::triggered, this, &frmEditor::mnuFileSave_Click);
        break;
    case ui::Command::Exit:
        connect(action, &QAction::triggered, this, &frmEditor::mnuFileExit_Click);
        break;
    case ui::Command::About:
        connect(action, &QAction::triggered, this, &frmEditor::mnuFileAbout_Click);
        break;
    case ui::Command::Help:  // there to be seen; does nothing
    case ui::Command::None:
        break;
    }
}

// The menus as the shared table lists them, each entry also kept in the
// member of its name.
void frmEditor::createMenus()
{
    const std::array<std::pair<std::string_view, QMenu *frmEditor::*>, 2> menus{{
        {"mnuFile", &frmEditor::mnuFile},
        {"mnuHelp", &frmEditor::mnuHelp},
    }};
    const std::array<std::pair<std::string_view, QAction *frmEditor::*>, 7> entries{{
        {"mnuFileOpen", &frmEditor::mnuFileOpen},
        {"mnuFileSave", &frmEditor::mnuFileSave},
        {"mnuFileSep", &frmEditor::mnuFileSep},
        {"mnuFileExit", &frmEditor::mnuFileExit},
        {"mnuFileHelp", &frmEditor::mnuFileHelp},
        {"mnuHelpSep", &frmEditor::mnuHelpSep},
        {"mnuFileAbout", &frmEditor::mnuFileAbout},
    }};
    const auto member = [](const auto &table, std::string_view name) {
        return std::find_if(table.begin(), table.end(),
                            [name](const auto &pair) { return pair.first == name; })
            ->second;
    };

    for (const ui::Menu &spec : ui::kMenus) {
        QMenu *menu = menuBar()->addMenu(text(spec.caption));
        menu->setObjectName(text(spec.name));
        this->*member(menus, spec.name) = menu;
        for (const ui::MenuEntry &entry : spec.entries) {
            if (entry.name.empty())
                continue;
            QAction *action = entry.caption == "-" ? menu->addSeparator()
                                                   : menu->addAction(text(entry.caption));
            action->setObjectName(text(entry.name));
            action->setShortcut(keys(entry.shortcut));
            connectCommand(action, entry.command);
            this->*member(entries, entry.name) = action;
        }
    }
}

QString frmEditor::droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

void frmEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void frmEditor::dropEvent(QDropEvent *event)
{
    const QString fileName = droppedFile(event->mimeData());
    if (fileName.isEmpty())
        return;
    event->acceptProposedAction();
    // Loaded once the drop is over, so that a refusal's message box does not
    // hold up the program the file came from.
    QMetaObject::invokeMethod(this, [this, fileName] { loadFile(fileName); },
                              Qt::QueuedConnection);
}

// The boxes take dropped text themselves; a dropped file is the window's.
bool frmEditor::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (auto *drag = static_cast<QDragMoveEvent *>(event);
            !droppedFile(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop:
        if (auto *drop = static_cast<QDropEvent *>(event);
            !droppedFile(drop->mimeData()).isEmpty()) {
            dropEvent(drop);
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmEditor::mnuFileOpen_Click()
{
    // Cancel leaves everything as it was: the boxes keep their edits and
    // Save keeps writing the file that was loaded last.
    QFileDialog *dialog = openDialog();
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog->selectedFiles();
    if (!chosen.isEmpty())
        loadFile(chosen.constFirst());
}

void frmEditor::mnuFileSave_Click()
{
    saveFile();
}

void frmEditor::mnuFileExit_Click()
{
    close();
    QApplication::quit();
}

void frmEditor::mnuFileAbout_Click()
{
    QStringList credits;
    for (const std::string_view line : ui::kAboutLines)
        credits << text(line);
    QMessageBox about(QMessageBox::Information, text(ui::kAboutTitle),
                      credits.join(QLatin1Char('\n')), QMessageBox::Ok, this);
    about.setTextFormat(Qt::PlainText);
    about.exec();
}

bool frmEditor::loadFile(const QString &fileName)
{
    if (m_process.LoadFile(toPath(fileName)) != Outcome::Done)
        return false;
    m_currentFile = fileName;
    return true;
}

bool frmEditor::saveFile()
{
    return m_process.SaveFile(toPath(m_currentFile)) == Outcome::Done;
}

QLineEdit *frmEditor::textBox(Field field) const
{
    switch (field) {
    case Field::HPL:
        return txtHPL;
    case Field::HPR:
        return txtHPR;
    case Field::Item:
        return txtItem;
    case Field::Armor:
        return txtArmor;
    }
    return nullptr;
}

std::string frmEditor::fieldText(Field field) const
{
    return textBox(field)->text().toStdString();
}

void frmEditor::setFieldText(Field field, const std::string &text)
{
    textBox(field)->setText(QString::fromStdString(text));
}

CheckValue frmEditor::itemsValue() const
{
    switch (chkItem->checkState()) {
    case Qt::Checked:
        return CheckValue::Ticked;
    case Qt::PartiallyChecked:
        return CheckValue::Greyed;
    case Qt::Unchecked:
        break;
    }
    return CheckValue::Clear;
}

void frmEditor::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmEditor::reportFailure(const Failure &failure)
{
    // Plain text: a file name is shown as it is, whatever it holds.
    QMessageBox warning(QMessageBox::Warning, windowTitle(),
                        QString::fromStdString(ui::failureMessage(failure)), QMessageBox::Ok,
                        this);
    warning.setTextFormat(Qt::PlainText);
    warning.exec();

    if (failure.kind == Failure::Kind::ValueOutOfRange) {
        QLineEdit *box = textBox(failure.field);
        box->setFocus();
        box->selectAll();
    }
}
