#include "prefixsidebar.h"

#include "openplaces.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLayout>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QUrl>

#include <algorithm>

namespace kestrane::editor {

namespace {

QString fromPath(const std::filesystem::path &path)
{
    return QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(path.native())));
}

// The side bar names a place after its folder, and every Proton prefix's
// folder is called "steamuser": this shows the name the place was added
// with instead (screen readers get it from the model, see offer()). The
// side bar keeps a place's path as its tool tip; a place
// whose folder is gone shows greyed, as the side bar's own delegate does.
class PlaceNames : public QStyledItemDelegate {
public:
    PlaceNames(QHash<QString, QString> names, QObject *parent)
        : QStyledItemDelegate(parent), m_names(std::move(names))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString path = QDir::fromNativeSeparators(index.data(Qt::ToolTipRole).toString());
        if (path.isEmpty())
            return;
        if (const auto name = m_names.constFind(QDir::cleanPath(path)); name != m_names.cend())
            option->text = *name;
        if (!QFileInfo(path).isDir())
            option->state &= ~QStyle::State_Enabled;
    }

private:
    QHash<QString, QString> m_names;
};

// Qt's dialog keeps its side bar's places and width in the settings that
// every Qt program shares. So the places are offered only while the
// dialog shows, wide enough to read, and taken out again when it closes,
// before the dialog saves what it offered.
class PrefixPlaces : public QObject {
public:
    PrefixPlaces(QFileDialog *dialog, std::vector<ui::Place> places)
        : QObject(dialog), m_dialog(dialog)
    {
        for (const ui::Place &place : places) {
            const QString path = fromPath(place.folder);
            m_places << QUrl::fromLocalFile(path);
            m_names.insert(path, QString::fromStdString(place.name));
        }
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show)
            offer();
        else if (watched == m_dialog && event->type() == QEvent::Hide)
            withdraw();
        return QObject::eventFilter(watched, event);
    }

private:
    void offer()
    {
        m_own = m_dialog->sidebarUrls();
        QList<QUrl> places = m_own;
        for (const QUrl &place : m_places) {
            if (!places.contains(place))
                places << place;
        }
        m_dialog->setSidebarUrls(places);

        // Qt's dialog has named its side bar "sidebar" since it has had
        // one; should that change, the places stay, under their folders'
        // names.
        auto *sideBar = m_dialog->findChild<QListView *>(QStringLiteral("sidebar"));
        if (!sideBar)
            return;
        // What a screen reader says of a row: the model's accessible text,
        // which the side bar leaves alone when it renames a row after its
        // folder.
        QAbstractItemModel *model = sideBar->model();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const QString path = QDir::fromNativeSeparators(index.data(Qt::ToolTipRole).toString());
            if (const auto name = m_names.constFind(QDir::cleanPath(path));
                !path.isEmpty() && name != m_names.cend())
                model->setData(index, *name, Qt::AccessibleTextRole);
        }
        if (!m_delegate)
            m_delegate = new PlaceNames(m_names, sideBar);
        sideBar->setItemDelegate(m_delegate);
        auto *splitter = qobject_cast<QSplitter *>(sideBar->parentWidget());
        if (!splitter || splitter->count() != 2)
            return;
        m_sizes = splitter->sizes();
        int total = m_sizes.value(0) + m_sizes.value(1);
        const int wanted = sideBar->sizeHintForColumn(0) + 2 * sideBar->frameWidth() +
                           sideBar->verticalScrollBar()->sizeHint().width();
        // A dialog too narrow for the names in two fifths of it grows, as
        // far as its screen has room.
        if (const QScreen *screen = m_dialog->screen(); screen && wanted * 5 / 2 > total) {
            const int room =
                screen->availableGeometry().width() - m_dialog->frameGeometry().width();
            if (const int grow = std::min(wanted * 5 / 2 - total, room); grow > 0) {
                m_dialog->resize(m_dialog->width() + grow, m_dialog->height());
                if (QLayout *layout = m_dialog->layout())
                    layout->activate();
                total += grow;
            }
        }
        const int width = std::clamp(wanted, m_sizes.value(0), total * 2 / 5);
        splitter->setSizes({width, total - width});
    }

    void withdraw()
    {
        m_dialog->setSidebarUrls(m_own);
        auto *sideBar = m_dialog->findChild<QListView *>(QStringLiteral("sidebar"));
        if (auto *splitter = sideBar ? qobject_cast<QSplitter *>(sideBar->parentWidget()) : nullptr;
            splitter && m_sizes.size() == 2)
            splitter->setSizes(m_sizes);
    }

    QFileDialog *m_dialog;
    QList<QUrl> m_places;
    QHash<QString, QString> m_names;
    QList<QUrl> m_own;
    QList<int> m_sizes;
    PlaceNames *m_delegate = nullptr;
};

}  // namespace

void offerPrefixFolders(QFileDialog *dialog)
{
    std::vector<ui::Place> places =
        ui::openPlaces(ui::placeSearchFromEnvironment(), ui::SystemDisk());
    if (places.empty())
        return;
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    new PrefixPlaces(dialog, std::move(places));
}

}  // namespace kestrane::editor
