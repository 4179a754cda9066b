#include "frmeditor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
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
#include <QPalette>
#include <QStringList>

using kestrane::gamefile::CheckValue;
using kestrane::gamefile::Failure;
using kestrane::gamefile::Field;
using kestrane::gamefile::kMinimumFileSize;
using kestrane::gamefile::Operation;
using kestrane::gamefile::Outcome;

namespace {

// The window is laid out in twips, fifteen to a logical pixel; Qt scales
// logical pixels to the screen.
constexpr int px(int twips) { return twips / 15; }

QRect twips(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}

constexpr QSize kClientSize{px(2115), px(1650)};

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
    setWindowTitle(QStringLiteral("S. Kestrane 4"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/" KESTRANE_APP_ID ".png")));
    createControls();
    createActions();
    createMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    txtHPL->setFocus();
}

QString frmEditor::fieldName(Field field)
{
    switch (field) {
    case Field::HPL:
        return tr("Health, left");
    case Field::HPR:
        return tr("Health, right");
    case Field::Item:
        return tr("Item Left");
    case Field::Armor:
        return tr("Armor hits left");
    }
    return {};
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

    struct Caption {
        QString text;
        QRect rect;
    };
    const std::array<Caption, 3> captions{{
        {QStringLiteral("Health:"), twips(120, 120, 510, 195)},
        {QStringLiteral("Item Left:"), twips(120, 480, 660, 195)},
        {QStringLiteral("Armor hits left:"), twips(120, 840, 990, 195)},
    }};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto *label = new QLabel(captions[i].text, client);
        label->setObjectName(QStringLiteral("lblEditor_%1").arg(i));
        label->setGeometry(captions[i].rect);
        lblEditor[i] = label;
    }

    const auto makeBox = [&](Field field, const char *name, QRect rect) {
        auto *box = new QLineEdit(client);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(rect);
        box->setFont(valueFont());
        box->setFrame(false);
        box->setAccessibleName(fieldName(field));
        return box;
    };
    txtHPL = makeBox(Field::HPL, "txtHPL", twips(720, 120, 615, 195));
    txtHPR = makeBox(Field::HPR, "txtHPR", twips(1440, 120, 615, 195));
    txtItem = makeBox(Field::Item, "txtItem", twips(960, 480, 1095, 165));
    txtArmor = makeBox(Field::Armor, "txtArmor", twips(1200, 840, 855, 165));

    chkItem = new QCheckBox(QStringLiteral("Have All Items"), client);
    chkItem->setObjectName(QStringLiteral("chkItem"));
    chkItem->setGeometry(twips(120, 1320, 1935, 255));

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

void frmEditor::createActions()
{
    mnuFileOpen = new QAction(QStringLiteral("&Open"), this);
    mnuFileOpen->setObjectName(QStringLiteral("mnuFileOpen"));
    mnuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(mnuFileOpen, &QAction::triggered, this, &frmEditor::mnuFileOpen_Click);

    mnuFileSave = new QAction(QStringLiteral("&Save"), this);
    mnuFileSave->setObjectName(QStringLiteral("mnuFileSave"));
    mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(mnuFileSave, &QAction::triggered, this, &frmEditor::mnuFileSave_Click);

    mnuFileExit = new QAction(QStringLiteral("&Exit"), this);
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(mnuFileExit, &QAction::triggered, this, &frmEditor::mnuFileExit_Click);

    // Help in the Help menu is there to be seen; choosing it does nothing.
    mnuFileHelp = new QAction(QStringLiteral("&Help"), this);
    mnuFileHelp->setObjectName(QStringLiteral("mnuFileHelp"));

    mnuFileAbout = new QAction(QStringLiteral("&About"), this);
    mnuFileAbout->setObjectName(QStringLiteral("mnuFileAbout"));
    connect(mnuFileAbout, &QAction::triggered, this, &frmEditor::mnuFileAbout_Click);
}

void frmEditor::createMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->addAction(mnuFileOpen);
    mnuFile->addAction(mnuFileSave);
    mnuFileSep = mnuFile->addSeparator();
    mnuFileSep->setObjectName(QStringLiteral("mnuFileSep"));
    mnuFile->addAction(mnuFileExit);

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->addAction(mnuFileHelp);
    mnuHelpSep = mnuHelp->addSeparator();
    mnuHelpSep->setObjectName(QStringLiteral("mnuHelpSep"));
    mnuHelp->addAction(mnuFileAbout);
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
    const QStringList credits{
        QStringLiteral("Programmed by: Ferrowin"),
        QStringLiteral("Offset list: Daltrix"),
        QStringLiteral("Bugtest: Hemly"),
    };
    QMessageBox::information(this, QStringLiteral("About Vizad Kestrane 4 Editor"),
                             credits.join(QLatin1Char('\n')));
}

bool frmEditor::loadFile(const QString &fileName)
{
    if (m_process.LoadFile(fileName.toStdString()) != Outcome::Done)
        return false;
    m_currentFile = fileName;
    return true;
}

bool frmEditor::saveFile()
{
    return m_process.SaveFile(m_currentFile.toStdString()) == Outcome::Done;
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
    const QString file = QDir::toNativeSeparators(QString::fromStdString(failure.fileName));
    const bool loading = failure.operation == Operation::Load;
    const QString heading = loading ? tr("Cannot read file %1:").arg(file)
                                    : tr("Cannot write file %1:").arg(file);
    const QString consequence = loading ? tr("Nothing was loaded.")
                                        : tr("The file was not changed.");
    QString problem;
    switch (failure.kind) {
    case Failure::Kind::FileUnusable:
        problem = tr("%1.").arg(QString::fromStdString(failure.reason));
        break;
    case Failure::Kind::TooShort:
        problem = tr("It is %1 bytes long, but a save file has at least %2 bytes.")
                      .arg(failure.fileSize)
                      .arg(kMinimumFileSize);
        break;
    case Failure::Kind::ValueOutOfRange:
        problem = tr("%1 takes a whole number from 0 to 255, and \u201c%2\u201d is not one.")
                      .arg(fieldName(failure.field), QString::fromStdString(failure.text));
        break;
    }
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("%1\n%2\n\n%3").arg(heading, problem, consequence));

    if (failure.kind == Failure::Kind::ValueOutOfRange) {
        QLineEdit *box = textBox(failure.field);
        box->setFocus();
        box->selectAll();
    }
}
