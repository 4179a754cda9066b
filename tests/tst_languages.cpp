// The window in every language it speaks, on Qt's offscreen platform with
// the fonts a player has (CJK through fontconfig's fallback): every caption
// fits its control, the boxes stay in line, English keeps today's layout;
// LANGUAGE chooses the program's texts and Qt's; and in the pseudo-language
// every text the window, the About box and the warnings show is marked and
// whole. Run at 100, 150 and 200 % (QT_SCALE_FACTOR, from CMake).
#include "formlayout.h"
#include "menutexts.h"
#include "mainwindow.h"
#include "messages.h"
#include "openplaces.h"
#include "qttranslations.h"
#include "savesize.h"
#include "system/rawfile.h"
#include "translation.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <clocale>
#include <functional>
#include <memory>
#include <system_error>

namespace {

namespace ui = kestrane::ui;
using kestrane::editor::MainWindow;

QString qs(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString translated(std::string_view english)
{
    return qs(ui::translate(english));
}

QRect pixels(const ui::TwipRect &rect)
{
    return {rect.left / 15, rect.top / 15, rect.width / 15, rect.height / 15};
}

// Where a label's or check box's text is drawn, in the widget's own
// coordinates, and how: as QLabel and the style's check box label draw it.
struct TextPlace {
    QRect rect;
    int flags;
};

TextPlace textPlace(const QWidget *widget)
{
    if (const auto *check = qobject_cast<const QCheckBox *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        option.state |= check->isChecked() ? QStyle::State_On : QStyle::State_Off;
        return {check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic};
    }
    const auto *label = qobject_cast<const QLabel *>(widget);
    return {label->contentsRect(), int(label->alignment())};
}

// What of a caption is cut off, where the widget draws it: drawing clips
// the text to its rectangle where the text's lines (as high as the
// tallest font they take glyphs from) do not fit in it, and always to the
// widget. Drawn here without clipping onto a canvas larger than the
// widget, at the screen's pixel ratio, to find any ink outside.
QString cutOff(const QWidget *widget, const QString &text)
{
    const TextPlace place = textPlace(widget);
    const QRect lines = QFontMetrics(widget->font()).boundingRect(place.rect, place.flags, text);
    if (!place.rect.contains(lines)) {
        return QStringLiteral("the text's lines take %1x%2 px, in %3x%4 px")
            .arg(lines.width())
            .arg(lines.height())
            .arg(place.rect.width())
            .arg(place.rect.height());
    }
    const qreal ratio = widget->devicePixelRatioF();
    constexpr int kMargin = 20;
    const QSize logical = widget->size() + QSize(2 * kMargin, 2 * kMargin);
    QImage canvas((QSizeF(logical) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.translate(kMargin, kMargin);
        painter.setFont(widget->font());
        painter.setPen(Qt::black);
        painter.drawText(place.rect, place.flags | Qt::TextDontClip, text);
    }
    const QRect inside((QPointF(kMargin, kMargin) * ratio).toPoint(),
                       (QSizeF(widget->size()) * ratio).toSize());
    int outside = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (!inside.contains(x, y) && qAlpha(canvas.pixel(x, y)) > 0)
                ++outside;
        }
    }
    if (outside == 0)
        return {};
    return QStringLiteral("%1 device pixels of ink outside the %2x%3 px widget")
        .arg(outside)
        .arg(widget->width())
        .arg(widget->height());
}

// What of a text was never marked for translation: the text without its
// pseudo-translated parts ("[...]", innermost first) and without the names
// it may hold as they are (a file's name, a person's), where any letter
// left is a word the pseudo-language did not reach.
QString unmarked(QString text, const QStringList &names = {})
{
    for (const QString &name : names)
        text.replace(name, QStringLiteral(" "));
    static const QRegularExpression pseudo(QStringLiteral("\\[[^\\[\\]]*\\]"));
    for (qsizetype before = -1; before != text.size();) {
        before = text.size();
        text.remove(pseudo);
    }
    for (const QChar c : std::as_const(text)) {
        if (c.isLetter())
            return text.simplified();
    }
    return {};
}

QByteArray saveBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 151 + 89) % 251);
    return bytes;
}

// Sees the next modal window once it is up and closes it.
void whenModal(std::function<void(QWidget *)> look)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, look = std::move(look)] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            look(modal);
            modal->close();
        }
    });
    timer->start();
}

}  // namespace

class tst_Languages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void captionsFit_data();
    void captionsFit();
    void languageVariableChoosesTheTexts_data();
    void languageVariableChoosesTheTexts();
    void pseudoLanguageMarksTheWindow();
    void pseudoLanguageMarksEveryWarning_data();
    void pseudoLanguageMarksEveryWarning();
    void pseudoLanguageInTheWindowsOwnBoxes();

private:
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    static void expectWhole(QMessageBox *box, const QString &text);

    QTemporaryDir m_dir;
};

void tst_Languages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
}

void tst_Languages::cleanup()
{
    kestrane::editor::useLanguage("");
}

QString tst_Languages::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

// --- text that fits -------------------------------------------------------------

void tst_Languages::captionsFit_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QString();
    for (const ui::BuiltInCatalog &catalog : ui::builtInCatalogs())
        QTest::newRow(catalog.language.data()) << qs(catalog.language);
    QTest::newRow("qps-ploc") << qs(ui::kPseudoLanguage);
}

// Each caption, measured in its control's font, fits the room its control
// gives text, and none of its ink is cut off at any side; the boxes keep
// their sizes, their right edges in line with the check box's; the menu
// bar shows both menus whole. English is today's layout to the pixel.
void tst_Languages::captionsFit()
{
    QFETCH(QString, language);
    QVERIFY(kestrane::editor::useLanguage(language.toStdString()));
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QWidget *client = window.centralWidget();
    const int rightEdge = pixels(ui::layoutOf(ui::Control::ItemsCheckBox).rect).right();
    int growth = -1;
    for (const ui::ControlLayout &layout : ui::kControls) {
        auto *control = window.findChild<QWidget *>(qs(layout.name));
        QVERIFY2(control, layout.name.data());
        const QRect today = pixels(layout.rect);
        if (language.isEmpty())
            QCOMPARE(control->geometry(), today);

        if (layout.kind == ui::ControlKind::TextBox) {
            // Moved right by as much as the labels' column grew, no more.
            QCOMPARE(control->size(), today.size());
            QCOMPARE(control->y(), today.y());
            if (growth < 0)
                growth = control->x() - today.x();
            QCOMPARE(control->x() - today.x(), growth);
            continue;
        }
        const QString text = control->property("text").toString();
        QCOMPARE(text, translated(layout.caption));
        const QFontMetrics metrics(control->font());
        const int width = metrics.horizontalAdvance(text);
        const int room = textPlace(control).rect.width();
        QVERIFY2(width <= room, qPrintable(QStringLiteral("%1: \"%2\" is %3 px wide in %4 px")
                                               .arg(qs(layout.name), text)
                                               .arg(width)
                                               .arg(room)));
        const QString cut = cutOff(control, text);
        QVERIFY2(cut.isEmpty(), qPrintable(qs(layout.name) + QStringLiteral(": ") + cut));
    }

    // The boxes' right edges in line with the check box's, wherever it went.
    auto *check = window.findChild<QWidget *>(QStringLiteral("chkItem"));
    QCOMPARE(check->geometry().right(), rightEdge + growth);
    for (const char *name : {"txtHPR", "txtItem", "txtArmor"})
        QCOMPARE(window.findChild<QWidget *>(QString::fromLatin1(name))->geometry().right(),
                 check->geometry().right());
    QCOMPARE(client->size(), QSize(ui::kClientWidth / 15 + growth, ui::kClientHeight / 15));
    QCOMPARE(window.size(), QSize(client->width(), client->height() + window.menuBar()->height()));
    if (language.isEmpty())
        QCOMPARE(growth, 0);

    // Both menus' titles on the bar, none put away behind its "more" button.
    QMenuBar *bar = window.menuBar();
    for (QAction *menu : bar->actions()) {
        const QRect place = bar->actionGeometry(menu);
        QVERIFY2(!place.isEmpty() && bar->rect().contains(place),
                 qPrintable(menu->text() + QStringLiteral(" is not on the menu bar whole")));
    }
    if (auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button")))
        QVERIFY(!more->isVisible());
}

// --- the language the user chose ---------------------------------------------------

void tst_Languages::languageVariableChoosesTheTexts_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QStringList>("labels");  // the three labels and the check box
    QTest::addColumn<QStringList>("menus");   // File, Open, Help, About
    QTest::addColumn<QString>("aboutTitle");
    QTest::addColumn<QString>("yes");       // Qt's own words
    QTest::addColumn<QString>("openTitle");
    QTest::addColumn<QString>("noSuchFile");  // the C library's words

    QTest::newRow("fr") << QByteArray("fr")
                        << QStringList{"Santé\u00A0:", "Objets restants\u00A0:",
                                       "Coups d’armure restants\u00A0:", "Avoir tous les objets"}
                        << QStringList{"&Fichier", "&Ouvrir", "&Aide", "À &propos"}
                        << "À propos de Vizad Kestrane 4 Editor" << "&Oui" << "Ouvrir"
                        << "Aucun fichier ou dossier de ce type";
    QTest::newRow("ru") << QByteArray("ru_RU.UTF-8")
                        << QStringList{"Здоровье:", "Осталось предметов:", "Осталось ударов брони:",
                                       "Получить все предметы"}
                        << QStringList{"&Файл", "&Открыть", "&Справка", "&О программе"}
                        << "О программе Vizad Kestrane 4 Editor" << "&Да" << "Открыть"
                        << "Нет такого файла или каталога";
}

// LANGUAGE, as a player sets it, read as the program reads it at start
// where no locale is set: the window's labels and menus, the About box,
// Qt's own words for the buttons and the file dialog, and the system's
// reasons, all in that language.
void tst_Languages::languageVariableChoosesTheTexts()
{
    QFETCH(QByteArray, variable);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, menus);
    QFETCH(QString, aboutTitle);
    QFETCH(QString, yes);
    QFETCH(QString, openTitle);
    QFETCH(QString, noSuchFile);

    const QByteArray messages = std::setlocale(LC_MESSAGES, nullptr);
    std::setlocale(LC_MESSAGES, "C");
    qputenv("LANGUAGE", variable);
    const std::string_view chosen = kestrane::editor::useUsersLanguage();
    const QString reason = qs(kestrane::system::systemReason(std::make_error_code(std::errc::no_such_file_or_directory)));
    qunsetenv("LANGUAGE");
    std::setlocale(LC_MESSAGES, messages.constData());
    QVERIFY(!chosen.empty());
    QCOMPARE(reason, noSuchFile);

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("S. Kestrane 4"));
    const QStringList controls{"lblEditor_0", "lblEditor_1", "lblEditor_2", "chkItem"};
    for (qsizetype i = 0; i < controls.size(); ++i)
        QCOMPARE(window.findChild<QWidget *>(controls[i])->property("text").toString(), labels[i]);
    QCOMPARE(window.findChild<QMenu *>(QStringLiteral("mnuFile"))->title(), menus[0]);
    QCOMPARE(window.findChild<QAction *>(QStringLiteral("mnuFileOpen"))->text(), menus[1]);
    QCOMPARE(window.findChild<QMenu *>(QStringLiteral("mnuHelp"))->title(), menus[2]);
    QCOMPARE(window.findChild<QAction *>(QStringLiteral("mnuFileAbout"))->text(), menus[3]);
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("txtHPL"))->accessibleName(),
             translated(ui::fieldName(kestrane::gamefile::Field::HPL)));
    QVERIFY(window.findChild<QLineEdit *>(QStringLiteral("txtHPL"))->accessibleName()
            != QLatin1String("Health, left"));

    QString seenTitle;
    whenModal([&](QWidget *modal) { seenTitle = modal->windowTitle(); });
    window.findChild<QAction *>(QStringLiteral("mnuFileAbout"))->trigger();
    QCOMPARE(seenTitle, aboutTitle);

    const auto question = kestrane::editor::messageBox(
        {ui::MessageIcon::Warning, "S. Kestrane 4",
         ui::changedOnDiskQuestion(kestrane::system::FileName::fromUtf8("save.dat"))},
        QMessageBox::Yes | QMessageBox::No, &window);
    QCOMPARE(question->button(QMessageBox::Yes)->text(), yes);
    QFileDialog dialog(&window);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QCOMPARE(dialog.windowTitle(), openTitle);
}

// --- the pseudo-language: nothing unmarked, nothing cut off ------------------------

// Every text of the window: its captions, menus, the boxes' names for
// screen readers and the open dialog's places; the About box as the window
// shows it. Only the window's caption is a name, kept as it is.
void tst_Languages::pseudoLanguageMarksTheWindow()
{
    QVERIFY(kestrane::editor::useLanguage(ui::kPseudoLanguage));
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("S. Kestrane 4"));

    QStringList texts;
    for (const ui::ControlLayout &layout : ui::kControls) {
        auto *control = window.findChild<QWidget *>(qs(layout.name));
        if (layout.kind == ui::ControlKind::TextBox)
            texts << control->accessibleName();
        else
            texts << control->property("text").toString();
    }
    for (QAction *menu : window.menuBar()->actions()) {
        texts << menu->text();
        for (QAction *entry : menu->menu()->actions()) {
            if (!entry->isSeparator())
                texts << entry->text();
        }
    }
    // The open dialog's places, for a Wine prefix and a Proton one.
    const QDir home(m_dir.filePath(QStringLiteral("home")));
    QVERIFY(home.mkpath(QStringLiteral(".wine/drive_c/users/player")));
    QVERIFY(home.mkpath(QStringLiteral(".local/share/Steam/steamapps/compatdata/2218750/pfx/drive_c/users/steamuser")));
    for (const kestrane::ui::Place &place : kestrane::ui::openPlaces(
             {.home = home.absolutePath().toStdString(), .userNames = {"player"}},
             kestrane::ui::SystemDisk()))
        texts << qs(place.name);
    QCOMPARE(texts.size(), 8 + 2 + 6 + 2);
    for (const QString &text : std::as_const(texts)) {
        QVERIFY2(text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')),
                 qPrintable(QStringLiteral("not marked: ") + text));
    }

    whenModal([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(unmarked(box->windowTitle()), QString());
        QCOMPARE(unmarked(box->text(), {"Ferrowin", "Daltrix", "Hemly"}), QString());
        expectWhole(box, qs(ui::aboutText()));
    });
    window.findChild<QAction *>(QStringLiteral("mnuFileAbout"))->trigger();
}

// A message box's text is shown whole: its label holds all of it, with room
// for every line at the label's width.
void tst_Languages::expectWhole(QMessageBox *box, const QString &text)
{
    QCOMPARE(box->text(), text);
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
             qPrintable(QStringLiteral("%1 px high, %2 needed")
                            .arg(label->height())
                            .arg(label->heightForWidth(label->width()))));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(label->fontMetrics().horizontalAdvance(word) <= label->contentsRect().width(),
                     qPrintable(word + QStringLiteral(" is wider than the box")));
    }
}

void tst_Languages::pseudoLanguageMarksEveryWarning_data()
{
    using Failure = kestrane::gamefile::Failure;
    using kestrane::gamefile::Operation;
    using kestrane::system::FileError;
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("error");  // a FileError: reasons the program words itself
    QTest::addColumn<bool>("backupCopy");
    QTest::addColumn<bool>("protectedFolder");
    QTest::addColumn<bool>("refusedValue");  // a value typed that no field takes, not a Failure

    const auto row = [](const char *name, Failure::Kind kind, Operation operation,
                        FileError error, bool backupCopy = false, bool protectedFolder = false,
                        bool refusedValue = false) {
        QTest::newRow(name) << int(kind) << int(operation) << int(error) << backupCopy
                            << protectedFolder << refusedValue;
    };
    row("not a file", Failure::Kind::FileUnusable, Operation::Load, FileError::NotRegularFile);
    row("cut short", Failure::Kind::FileUnusable, Operation::Load, FileError::UnexpectedEnd);
    row("NUL in the name", Failure::Kind::FileUnusable, Operation::Save, FileError::NulInName);
    row("protected folder", Failure::Kind::FileUnusable, Operation::Save,
        FileError::NotRegularFile, false, true);
    row("too short", Failure::Kind::TooShort, Operation::Load, FileError::UnexpectedEnd);
    row("value out of range", Failure::Kind::FileUnusable, Operation::Save,
        FileError::ShortWrite, false, false, true);
    row("no backup folder", Failure::Kind::BackupFailed, Operation::Save,
        FileError::NoBackupFolder);
    row("no backup copy in the folder", Failure::Kind::BackupFailed, Operation::Save,
        FileError::ShortWrite, true);
    row("partly written, copy", Failure::Kind::PartlyWritten, Operation::Save,
        FileError::ShortWrite, true);
    row("partly written, no copy", Failure::Kind::PartlyWritten, Operation::Save,
        FileError::ShortWrite);
    row("replaced, copy", Failure::Kind::ReplacedDuringSave, Operation::Save,
        FileError::ShortWrite, true);
    row("replaced, no copy", Failure::Kind::ReplacedDuringSave, Operation::Save,
        FileError::ShortWrite);
    row("changed during the save", Failure::Kind::ChangedDuringSave, Operation::Save,
        FileError::ShortWrite, true);
    row("saved among changes", Failure::Kind::SavedAmongChanges, Operation::Save,
        FileError::ShortWrite, true);
}

// Every kind of warning, worded by ui and shown in the window's message box:
// every word marked (the file's name, the backup copy's and the value typed
// are shown as they are), and the whole text in the box.
void tst_Languages::pseudoLanguageMarksEveryWarning()
{
    using Failure = kestrane::gamefile::Failure;
    QFETCH(int, kind);
    QFETCH(int, operation);
    QFETCH(int, error);
    QFETCH(bool, backupCopy);
    QFETCH(bool, protectedFolder);
    QFETCH(bool, refusedValue);

    QVERIFY(kestrane::editor::useLanguage(ui::kPseudoLanguage));
    const QString fileName = m_dir.filePath(QStringLiteral("slot 1.sav"));
    const QString copy = m_dir.filePath(QStringLiteral("backups/slot 1.sav.bak"));
    const QString typed = QStringLiteral("three hundred");
    const std::error_code code = kestrane::system::make_error_code(
        static_cast<kestrane::system::FileError>(error));
    const auto name = [](const QString &utf16) {
        return kestrane::system::FileName::fromUtf8(utf16.toStdString());
    };
    Failure failure{.kind = static_cast<Failure::Kind>(kind),
                    .operation = static_cast<kestrane::gamefile::Operation>(operation),
                    .fileName = name(fileName),
                    .reason = kestrane::system::systemReason(code),
                    .error = code,
                    .fileSize = 12,
                    .backupPath = backupCopy ? name(copy) : kestrane::system::FileName(),
                    .protectedFolder = protectedFolder};
    if (failure.kind == Failure::Kind::BackupFailed && backupCopy)
        failure.backupPath = name(m_dir.filePath(QStringLiteral("backups")));
    const std::string message = refusedValue
        ? ui::refusedValueMessage({.fileName = failure.fileName,
                                   .field = kestrane::gamefile::Field::Armor,
                                   .text = typed.toStdString()})
        : ui::failureMessage(failure);
    const QString text = qs(message);

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto box = kestrane::editor::messageBox(
        {ui::MessageIcon::Warning, std::string(ui::kWindowCaption), message}, QMessageBox::Ok,
        &window);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QCOMPARE(unmarked(box->text(), {fileName, copy, qs(failure.backupPath.toUtf8()), typed}),
             QString());
    expectWhole(box.get(), text);
}

// The warnings and the question as the window itself comes to show them: a
// file too short to be a save, and a save that changed on disk since it
// was loaded.
void tst_Languages::pseudoLanguageInTheWindowsOwnBoxes()
{
    QVERIFY(kestrane::editor::useLanguage(ui::kPseudoLanguage));
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QString shortFile = writeFile(QStringLiteral("short.sav"), saveBytes(12));
    QString warning;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        warning = box->text();
        expectWhole(box, warning);
    });
    QVERIFY(!window.loadFile(shortFile));
    QVERIFY(!warning.isEmpty());
    QCOMPARE(unmarked(warning, {shortFile}), QString());

    const QString save = writeFile(QStringLiteral("save.sav"),
                                   saveBytes(qsizetype(kestrane::testing::kSaveSize)));
    QVERIFY(window.loadFile(save));
    // The game writes the left health box's byte.
    QByteArray byTheGame = saveBytes(qsizetype(kestrane::testing::kSaveSize));
    byTheGame[7113 - 1] = 99;
    writeFile(QStringLiteral("save.sav"), byTheGame);
    QString question;
    int buttons = 0;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        question = box->text();
        buttons = int(box->buttons().size());
        expectWhole(box, question);
    });
    window.findChild<QAction *>(QStringLiteral("mnuFileSave"))->trigger();
    QCOMPARE(buttons, 2);
    const auto saveName = kestrane::system::FileName::fromUtf8(save.toStdString());
    QCOMPARE(question, qs(ui::changedOnDiskQuestion(saveName)));
    QCOMPARE(unmarked(question, {save}), QString());
}

QTEST_MAIN(tst_Languages)
#include "tst_languages.moc"
