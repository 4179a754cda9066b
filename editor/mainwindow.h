// The editor's one window: three labelled rows of values, the "Have All
// Items" check box, and the File and Help menus. What the commands do is the
// session's; the window draws, and hands on what the user does. Its object
// name is frmEditor, as tests and tools find it.
#pragma once

#include "editorsession.h"
#include "formlayout.h"

#include <QMainWindow>
#include <QMessageBox>

#include <array>
#include <memory>

class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QFileDialog;
class QLineEdit;
class QMimeData;

namespace kestrane::editor {

class MainWindow : public QMainWindow, private ui::EditorWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Loads a save file into the boxes, as File > Open does; on success it
    // becomes the file that Save writes. Returns whether it loaded.
    bool loadFile(const system::FileName &fileName);
    bool loadFile(const QString &fileName);

    // The save being edited; empty before one loaded. As text, and as the
    // system's own name.
    QString currentFile() const;
    system::FileName currentFileName() const;

protected:
    // A save file dropped anywhere on the window opens as if chosen through
    // File > Open.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createActions();
    std::array<int, ui::kControls.size()> captionWidths() const;
    QLineEdit *textBox(gamefile::Field field) const;
    QCheckBox *itemsCheckBox() const;
    static system::FileName droppedFile(const QMimeData *data);

    // What the session needs of the window.
    std::string fieldText(gamefile::Field field) const override;
    void setFieldText(gamefile::Field field, const std::string &text) override;
    gamefile::CheckValue itemsValue() const override;
    void setBusy(bool busy) override;
    std::optional<system::FileName> chooseFileToOpen() override;
    void showMessage(const ui::Message &message) override;
    bool askYesNo(const ui::Message &message) override;
    std::optional<std::size_t> chooseFromList(const ui::ChoiceList &list) override;
    void focusField(gamefile::Field field) override;
    void close() override;

    // The controls, in the order of ui::kControls.
    std::array<QWidget *, ui::kControls.size()> m_controls{};
    QFileDialog *m_openDialog = nullptr;  // made on first use

    ui::EditorSession m_session{*this};
};

// The box a message is shown in, over `parent`: its icon, its title and its
// text as plain text (a file name is shown as it is, whatever it holds),
// with the buttons given, which Qt words itself.
std::unique_ptr<QMessageBox> messageBox(const ui::Message &message,
                                        QMessageBox::StandardButtons buttons, QWidget *parent);

}  // namespace kestrane::editor
