// The editor's one window: three labelled rows of values, the "Have All
// Items" check box, and the File and Help menus. What the commands do is the
// session's; the window draws, and hands on what the user does.
#pragma once

#include "editorsession.h"

#include <QMainWindow>

class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QFileDialog;
class QLineEdit;
class QMimeData;

class frmEditor : public QMainWindow, private kestrane::ui::EditorWindow {
    Q_OBJECT

public:
    explicit frmEditor(QWidget *parent = nullptr);

    // Loads a save file into the boxes, as File > Open does; on success it
    // becomes the file that Save writes. Returns whether it loaded.
    bool loadFile(const std::filesystem::path &fileName);
    bool loadFile(const QString &fileName);

    // The save being edited; empty before one loaded.
    QString currentFile() const;

protected:
    // A save file dropped anywhere on the window opens as if chosen through
    // File > Open.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createActions();
    QLineEdit *textBox(kestrane::gamefile::Field field) const;
    static QString droppedFile(const QMimeData *data);

    // What the session needs of the window.
    std::string fieldText(kestrane::gamefile::Field field) const override;
    void setFieldText(kestrane::gamefile::Field field, const std::string &text) override;
    kestrane::gamefile::CheckValue itemsValue() const override;
    void setBusy(bool busy) override;
    std::optional<std::filesystem::path> chooseFileToOpen() override;
    void showMessage(const kestrane::ui::Message &message) override;
    bool askYesNo(const kestrane::ui::Message &message) override;
    void focusField(kestrane::gamefile::Field field) override;
    void close() override;

    QLineEdit *txtHPL = nullptr;
    QLineEdit *txtHPR = nullptr;
    QLineEdit *txtItem = nullptr;
    QLineEdit *txtArmor = nullptr;
    QCheckBox *chkItem = nullptr;
    QFileDialog *OSdlg = nullptr;  // made on first use

    kestrane::ui::EditorSession m_session{*this};
};
