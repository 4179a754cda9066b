// The editor's one window: three labelled rows of values, the "Have All
// Items" check box, and the File and Help menus.
#pragma once

#include "formtexts.h"
#include "gamefile/editorform.h"
#include "gamefile/process.h"

#include <QKeySequence>
#include <QMainWindow>

#include <array>

class QAction;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;

class frmEditor : public QMainWindow, private kestrane::gamefile::EditorForm {
    Q_OBJECT

public:
    explicit frmEditor(QWidget *parent = nullptr);

    // Loads a save file into the boxes; on success it becomes the file that
    // Save writes. Returns whether it loaded.
    bool loadFile(const QString &fileName);
    // Writes the boxes into the file last loaded. Returns whether it wrote.
    bool saveFile();

    QString currentFile() const { return m_currentFile; }

    // The name a user knows a field by, as messages and screen readers say it.
    static QString fieldName(kestrane::gamefile::Field field);

protected:
    // A save file dropped anywhere on the window opens as if chosen through
    // File > Open.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileExit_Click();
    void mnuFileAbout_Click();

private:
    void createControls();
    void createMenus();
    void connectCommand(QAction *action, kestrane::ui::Command command);
    static QKeySequence keys(kestrane::ui::Shortcut shortcut);
    QLineEdit *textBox(kestrane::gamefile::Field field) const;
    QFileDialog *openDialog();
    static QString droppedFile(const QMimeData *data);

    // What the load and save procedures see of this window.
    std::string fieldText(kestrane::gamefile::Field field) const override;
    void setFieldText(kestrane::gamefile::Field field, const std::string &text) override;
    kestrane::gamefile::CheckValue itemsValue() const override;
    void setBusy(bool busy) override;
    void reportFailure(const kestrane::gamefile::Failure &failure) override;

    std::array<QLabel *, 3> lblEditor{};
    QLineEdit *txtHPL = nullptr;
    QLineEdit *txtHPR = nullptr;
    QLineEdit *txtItem = nullptr;
    QLineEdit *txtArmor = nullptr;
    QCheckBox *chkItem = nullptr;
    QFileDialog *OSdlg = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuFileOpen = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuFileSep = nullptr;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuFileHelp = nullptr;
    QAction *mnuHelpSep = nullptr;
    QAction *mnuFileAbout = nullptr;

    kestrane::gamefile::Process m_process{*this};
    QString m_currentFile;  // the last file that loaded; Save writes it
};
