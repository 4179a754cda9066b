#include "mainwindow.h"

#include "choicedialog.h"
#include "commandline.h"
#include "fixedwindow.h"
#include "menutexts.h"
#include "prefixsidebar.h"
#include "system/folders.h"
#include "utf8text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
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
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <vector>

namespace kestrane::editor {

using gamefile::CheckValue;
using gamefile::Field;

namespace {

// The window is laid out in twips, fifteen to a logical pixel; Qt scales
// logical pixels to the screen.
constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) { return twips / kTwipsPerPixel; }

QRect geometryOf(const ui::TwipRect &rect)
{
    return {px(rect.left), px(rect.top), px(rect.width), px(rect.height)};
}

// A text in the user's language.
QString translated(std::string_view english)
{
    return text(ui::translate(english));
}

// The name as the system keeps it: bytes in the local encoding.
system::FileName toPath(const QString &fileName)
{
    return system::FileName(QFile::encodeName(fileName).toStdString());
}

QString fromPath(const system::FileName &fileName)
{
    return QFile::decodeName(QByteArray::fromStdString(fileName.native()));
}

// The name the open dialog chose, as the system's bytes; nothing where they
// cannot be known. Qt reads names as UTF-8 and shows a byte that is no UTF-8
// as U+FFFD, which QFile::encodeName gives back as the three bytes of
// U+FFFD: the name of another file, or of none. So a name without U+FFFD is
// what it shows; one with it is taken only as a file's own name, in a folder
// whose name holds none, and where no other file in that folder shows as the
// same name.
std::optional<system::FileName> chosenName(const QString &chosen)
{
    const system::FileName name = toPath(chosen);
    if (!chosen.contains(QChar::ReplacementCharacter))
        return name;
    const system::FileName folder = name.parent();
    if (fromPath(folder).contains(QChar::ReplacementCharacter))
        return std::nullopt;
    std::vector<system::FileName> files;
    if (system::listFiles(folder, files))
        return std::nullopt;
    const QString shown = fromPath(name.lastPart());
    const auto looksTheSame = [&shown](const system::FileName &file) {
        return fromPath(file) == shown;
    };
    if (std::count_if(files.begin(), files.end(), looksTheSame) != 1
        || std::find(files.begin(), files.end(), name.lastPart()) == files.end())
        return std::nullopt;
    return name;
}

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

// White boxes with black digits, and a white square to tick, whatever the
// desktop's theme: a dark palette would otherwise turn them dark on the
// black window.
QPalette boxPalette()
{
    QPalette palette = QWidget().palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

QMessageBox::Icon iconOf(ui::MessageIcon icon)
{
    return icon == ui::MessageIcon::Information ? QMessageBox::Information
                                                : QMessageBox::Warning;
}

}  // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(text(ui::kWindowCaption));
    setWindowIcon(QIcon(QStringLiteral(":/icons/" KESTRANE_APP_ID ".png")));
    createControls();
    createActions();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    keepFixedSize(this);
    setAcceptDrops(true);
    textBox(Field::HPL)->setFocus();
}

// The labels, boxes and check box in the shared layout, made in its order,
// which is also the order the focus moves in. Where a caption in the
// user's language is longer than its place, the layout makes room for it.
void MainWindow::createControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFont(captionFont());
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    QWidget *previous = nullptr;
    for (const ui::ControlLayout &layout : ui::kControls) {
        QWidget *control = nullptr;
        switch (layout.kind) {
        case ui::ControlKind::Label:
            control = new QLabel(translated(layout.caption), client);
            break;
        case ui::ControlKind::TextBox: {
            auto *box = new QLineEdit(client);
            box->setFont(valueFont());
            box->setFrame(false);
            box->setPalette(boxPalette());
            box->installEventFilter(this);  // a file dropped on a box opens too
            control = box;
            break;
        }
        case ui::ControlKind::CheckBox: {
            auto *check = new QCheckBox(translated(layout.caption), client);
            QPalette checkPalette = boxPalette();
            checkPalette.setColor(QPalette::Window, Qt::black);
            checkPalette.setColor(QPalette::WindowText, Qt::white);
            check->setPalette(checkPalette);
            control = check;
            break;
        }
        }
        control->setObjectName(text(layout.name));
        if (control->focusPolicy() != Qt::NoFocus) {
            if (previous)
                setTabOrder(previous, control);
            previous = control;
        }
        m_controls[ui::indexOf(layout.control)] = control;
    }

    const ui::WindowLayout fitted = ui::fittedLayout(captionWidths());
    for (std::size_t i = 0; i < m_controls.size(); ++i)
        m_controls[i]->setGeometry(geometryOf(fitted.rects[i]));
    client->setFixedSize(px(fitted.clientWidth), px(fitted.clientHeight));

    // Each box named for screen readers as users know its value.
    for (const gamefile::FieldInfo &info : gamefile::kFieldMap)
        textBox(info.field)->setAccessibleName(translated(ui::fieldName(info.field)));
}

// What each caption needs in twips, as the window draws it: its text in
// the control's font (in the user's language, from whatever fonts have its
// characters), whole pixels that hold its every fraction, as drawing lays it
// out; for the check box also the box to tick and the gap after it, as the
// style draws them. The boxes need nothing.
std::array<int, ui::kControls.size()> MainWindow::captionWidths() const
{
    const auto textWidth = [](const QWidget *control, const QString &caption, int flags) {
        const QFontMetrics metrics = control->fontMetrics();
        return std::max(metrics.horizontalAdvance(caption),
                        metrics.boundingRect(QRect(), flags, caption).width());
    };
    std::array<int, ui::kControls.size()> widths{};
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const QWidget *control = m_controls[i];
        int width = 0;
        switch (ui::kControls[i].kind) {
        case ui::ControlKind::Label: {
            const auto *label = static_cast<const QLabel *>(control);
            width = textWidth(label, label->text(), int(label->alignment()));
            break;
        }
        case ui::ControlKind::CheckBox: {
            const auto *check = static_cast<const QCheckBox *>(control);
            const QStyle *style = check->style();
            width = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check)
                + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check)
                + textWidth(check, check->text(),
                            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic);
            break;
        }
        case ui::ControlKind::TextBox:
            break;
        }
        widths[i] = width * kTwipsPerPixel;
    }
    return widths;
}

// The menus as the shared table lists them. Each entry hands its command to
// the session.
void MainWindow::createActions()
{
    for (const ui::Menu &menu : ui::kMenus) {
        QMenu *qmenu = menuBar()->addMenu(translated(menu.caption));
        qmenu->setObjectName(text(menu.name));
        for (const ui::MenuEntry &entry : menu.entries) {
            if (entry.name.empty())
                continue;
            QAction *action = entry.caption == "-" ? qmenu->addSeparator()
                                                   : qmenu->addAction(translated(entry.caption));
            action->setObjectName(text(entry.name));
            // Given in Qt's own portable form; the menu shows it as Qt's
            // catalog names the keys in the user's language (Strg+O).
            action->setShortcut(QKeySequence(text(ui::keyChord(entry.shortcut).text),
                                             QKeySequence::PortableText));
            connect(action, &QAction::triggered, this,
                    [this, command = entry.command] { m_session.run(command); });
        }
    }
}

bool MainWindow::loadFile(const system::FileName &fileName)
{
    return m_session.loadFile(fileName);
}

bool MainWindow::loadFile(const QString &fileName)
{
    return loadFile(toPath(fileName));
}

QString MainWindow::currentFile() const
{
    return fromPath(m_session.currentFile());
}

system::FileName MainWindow::currentFileName() const
{
    return m_session.currentFile();
}

// The first file a drop names, as the system's bytes. A file: URL carries
// them percent-encoded, "save%E9.sav" for the byte 0xE9, and the list of
// URLs keeps them so; QUrl::toLocalFile would decode them as UTF-8 and turn
// such a byte into U+FFFD, another file's name. A URL with a host is read
// as QUrl::toLocalFile reads it, "//host/path".
system::FileName MainWindow::droppedFile(const QMimeData *data)
{
    static const QString uriList = QStringLiteral("text/uri-list");
    if (!data || !data->hasFormat(uriList))
        return {};
    QUrl url;
    for (const QByteArray &line : data->data(uriList).split('\n')) {
        const QByteArray entry = line.trimmed();
        if (!entry.isEmpty() && !entry.startsWith('#')) {
            url = QUrl::fromEncoded(entry);
            break;
        }
    }
    if (!url.isLocalFile())
        return {};
    QByteArray name = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (const QString host = url.host(); !host.isEmpty())
        name.prepend("//" + host.toUtf8());
    return system::FileName(name.toStdString());
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).empty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const system::FileName fileName = droppedFile(event->mimeData());
    if (fileName.empty())
        return;
    event->acceptProposedAction();
    // Loaded once the drop is over, so that a refusal's message box does not
    // hold up the program the file came from.
    QMetaObject::invokeMethod(this, [this, fileName] { loadFile(fileName); },
                              Qt::QueuedConnection);
}

// The boxes take dropped text themselves; a dropped file is the window's.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (auto *drag = static_cast<QDragMoveEvent *>(event);
            !droppedFile(drag->mimeData()).empty()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop:
        if (auto *drop = static_cast<QDropEvent *>(event);
            !droppedFile(drop->mimeData()).empty()) {
            dropEvent(drop);
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

QLineEdit *MainWindow::textBox(Field field) const
{
    return static_cast<QLineEdit *>(m_controls[ui::indexOf(ui::boxOf(field))]);
}

QCheckBox *MainWindow::itemsCheckBox() const
{
    return static_cast<QCheckBox *>(m_controls[ui::indexOf(ui::Control::ItemsCheckBox)]);
}

std::string MainWindow::fieldText(Field field) const
{
    return textBox(field)->text().toStdString();
}

void MainWindow::setFieldText(Field field, const std::string &text)
{
    textBox(field)->setText(QString::fromStdString(text));
}

CheckValue MainWindow::itemsValue() const
{
    return itemsCheckBox()->isChecked() ? CheckValue::Ticked : CheckValue::Clear;
}

void MainWindow::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Made on first use, which keeps it out of the program's start-up; kept from
// then on, so that it opens where the user last looked.
std::optional<system::FileName> MainWindow::chooseFileToOpen()
{
    if (!m_openDialog) {
        m_openDialog = new QFileDialog(this);
        m_openDialog->setObjectName(QStringLiteral("OSdlg"));
        m_openDialog->setFileMode(QFileDialog::ExistingFile);
        m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
        offerPrefixFolders(m_openDialog);
    }
    if (m_openDialog->exec() != QDialog::Accepted || m_openDialog->selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = m_openDialog->selectedFiles().constFirst();
    std::optional<system::FileName> fileName = chosenName(chosen);
    if (!fileName) {
        showMessage({ui::MessageIcon::Warning, std::string(ui::kWindowCaption),
                     ui::format(ui::translate(ui::kNameNotText),
                                {system::displayName(toPath(chosen))})});
    }
    return fileName;
}

std::unique_ptr<QMessageBox> messageBox(const ui::Message &message,
                                        QMessageBox::StandardButtons buttons, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(iconOf(message.icon),
                                             QString::fromStdString(message.title),
                                             QString::fromStdString(message.text), buttons,
                                             parent);
    box->setTextFormat(Qt::PlainText);
    return box;
}

void MainWindow::showMessage(const ui::Message &message)
{
    messageBox(message, QMessageBox::Ok, this)->exec();
}

// Qt's own Yes and No buttons, which its catalogs word in the user's
// language, as the question itself says them.
bool MainWindow::askYesNo(const ui::Message &message)
{
    const std::unique_ptr<QMessageBox> box =
        messageBox(message, QMessageBox::Yes | QMessageBox::No, this);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes;
}

std::optional<std::size_t> MainWindow::chooseFromList(const ui::ChoiceList &list)
{
    return editor::chooseFromList(list, this);
}

void MainWindow::focusField(Field field)
{
    QLineEdit *box = textBox(field);
    box->setFocus();
    box->selectAll();
}

void MainWindow::close()
{
    QMainWindow::close();
    QApplication::quit();
}

}  // namespace kestrane::editor
