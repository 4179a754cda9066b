// The open dialog's side bar with a made-up home's Proton prefix in it: the
// place is there, under its game's name, while the dialog shows, and gone
// again when it closes, so that Qt does not keep it in the settings it
// shares with every Qt program.
#include "prefixsidebar.h"

#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QFile>
#include <QStyleOptionViewItem>

#include <memory>

class PrefixSideBarTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_homeDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_homeDir->isValid());
        qputenv("HOME", QFile::encodeName(m_homeDir->path()));
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("WINEPREFIX");
        // Qt's dialog reads and writes its shared settings under here.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_homeDir->filePath(QStringLiteral("config"))));
    }

    void offersThePrefixUnderItsGameNameWhileShown()
    {
        const QString steamapps = m_homeDir->filePath(QStringLiteral(".local/share/Steam/steamapps"));
        const QString user = steamapps + QStringLiteral("/compatdata/2218750/pfx/drive_c/users/steamuser");
        QVERIFY(QDir().mkpath(user));
        QFile manifest(steamapps + QStringLiteral("/appmanifest_2218750.acf"));
        QVERIFY(manifest.open(QIODevice::WriteOnly));
        manifest.write("\"AppState\"\n{\n\t\"appid\"\t\"2218750\"\n\t\"name\"\t\"Kestrane 4\"\n}\n");
        manifest.close();

        QFileDialog dialog;
        kestrane::editor::offerPrefixFolders(&dialog);
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        const QList<QUrl> own = dialog.sidebarUrls();
        QVERIFY(!own.contains(QUrl::fromLocalFile(user)));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.sidebarUrls().contains(QUrl::fromLocalFile(user)));
        QCOMPARE(dialog.sidebarUrls().mid(0, own.size()), own);

        // The side bar would call the place "steamuser"; its row is as wide
        // as the game's name needs.
        auto *sideBar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
        QVERIFY(sideBar);
        QModelIndex row;
        for (int i = 0; i < sideBar->model()->rowCount(); ++i) {
            const QModelIndex index = sideBar->model()->index(i, 0);
            if (QDir::fromNativeSeparators(index.data(Qt::ToolTipRole).toString()) == user)
                row = index;
        }
        QVERIFY(row.isValid());
        QCOMPARE(row.data().toString(), QStringLiteral("steamuser"));
        QStyleOptionViewItem option;
        option.initFrom(sideBar);
        const int width = sideBar->itemDelegate()->sizeHint(option, row).width();
        QVERIFY2(width >= sideBar->fontMetrics().horizontalAdvance(
                              QStringLiteral("Steam (Proton): Kestrane 4")),
                 qPrintable(QString::number(width)));

        dialog.hide();
        QCOMPARE(dialog.sidebarUrls(), own);

        // Shown again, offered again, once.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.sidebarUrls().count(QUrl::fromLocalFile(user)), 1);
        dialog.hide();
    }

    // A game on a card that the Steam library list names: beside its Proton
    // prefix, its own folder, under the game's name on screen and for a
    // screen reader alike.
    void offersTheGameFolderByNameToScreenReadersToo()
    {
        QTemporaryDir card;
        QVERIFY(card.isValid());
        const QString steamapps =
            m_homeDir->filePath(QStringLiteral(".local/share/Steam/steamapps"));
        const QString library = card.filePath(QStringLiteral("SteamLibrary"));
        const QString user =
            library + QStringLiteral("/steamapps/compatdata/2218750/pfx/drive_c/users/steamuser");
        const QString game = library + QStringLiteral("/steamapps/common/Kestrane 4");
        QVERIFY(QDir().mkpath(user));
        QVERIFY(QDir().mkpath(game));
        QVERIFY(QDir().mkpath(steamapps));
        QFile folders(steamapps + QStringLiteral("/libraryfolders.vdf"));
        QVERIFY(folders.open(QIODevice::WriteOnly));
        folders.write("\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\"" +
                      QFile::encodeName(library) + "\"\n\t}\n}\n");
        folders.close();
        QFile manifest(library + QStringLiteral("/steamapps/appmanifest_2218750.acf"));
        QVERIFY(manifest.open(QIODevice::WriteOnly));
        manifest.write("\"AppState\"\n{\n\t\"name\"\t\"Kestrane 4\"\n"
                       "\t\"installdir\"\t\"Kestrane 4\"\n}\n");
        manifest.close();

        QFileDialog dialog;
        dialog.resize(400, 300);  // too narrow for the names
        kestrane::editor::offerPrefixFolders(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<QUrl> places = dialog.sidebarUrls();
        const qsizetype prefixAt = places.indexOf(QUrl::fromLocalFile(user));
        QVERIFY(prefixAt >= 0);
        QCOMPARE(places.value(prefixAt + 1), QUrl::fromLocalFile(game));

        auto *sideBar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
        QVERIFY(sideBar);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(sideBar);
        QVERIFY(list);
        QStringList names;
        for (int i = 0; i < list->childCount(); ++i) {
            if (QAccessibleInterface *row = list->child(i))
                names << row->text(QAccessible::Name);
        }
        QVERIFY2(names.contains(QStringLiteral("Steam (Proton): Kestrane 4")),
                 qPrintable(names.join(QStringLiteral(", "))));
        QVERIFY2(names.contains(QStringLiteral("Steam (game folder): Kestrane 4")),
                 qPrintable(names.join(QStringLiteral(", "))));
        QVERIFY(!names.contains(QStringLiteral("steamuser")));
        // The dialog makes room for the longer names.
        QTRY_VERIFY(sideBar->viewport()->width() >=
                    sideBar->fontMetrics().horizontalAdvance(
                        QStringLiteral("Steam (game folder): Kestrane 4")));
        dialog.hide();
    }

    void leavesTheDialogAloneWithoutPrefixes()
    {
        QFileDialog dialog;
        const QList<QUrl> own = dialog.sidebarUrls();
        kestrane::editor::offerPrefixFolders(&dialog);
        QVERIFY(!dialog.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog.sidebarUrls(), own);
    }

private:
    std::unique_ptr<QTemporaryDir> m_homeDir;  // a new home for each case
};

QTEST_MAIN(PrefixSideBarTest)
#include "tst_prefixsidebar.moc"
