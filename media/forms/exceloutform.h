// media/forms/exceloutform.h — the media window "媒体出力": the Media tree on the left, the
// selected node's preview and description on the right, "出力" fills the template into a new
// workbook in the output folder the window shows (the documents folder, or the one chosen last),
// says where it is and hands it to the desktop's spreadsheet program. The tree, the files, the
// names and the run are mediafolder's and TFuncs' rules; this window binds them.
#pragma once

// own
#include "media/mediafolder.h"

// Qt
#include <QDialog>


class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mirume {

class TDialogs;
struct TFileChoice;

class TExcelOutForm : public QDialog
{
    Q_OBJECT

public:
    // mediaFolder: the Media folder. source and dialogs outlive the window; the filled workbook
    // is handed to the desktop through dialogs. companion: the settings' optional command line,
    // started with the workbook's path after every run. settingsPath: the settings file that
    // keeps the output folder ("" keeps it for this window only).
    TExcelOutForm(std::string mediaFolder, const TMediaSource &source, std::string companion, std::string settingsPath,
                  TDialogs &dialogs, QWidget *parent = nullptr);
    TExcelOutForm(std::string, TMediaSource &&, std::string, std::string, TDialogs &, QWidget * = nullptr) = delete;

    // The dialog of 「保存先の変更...」.
    static TFileChoice OutputFolderChoice();
    // The node of the selected tree item; null when none is selected.
    const TMediaNode *SelectedNode() const;
    // Selects the first node of that name, depth first; false when there is none.
    bool SelectNode(const std::string &name);
    // The workbook of the last run, for the caller and tests.
    const QString &LastOutput() const { return FLastOutput; }
    const std::string &OutputFolder() const { return FOutputFolder; }

public: // controls, named as the window names them
    QTreeWidget *trvMedias() const { return FTrvMedias; }
    QLabel *imgPreview() const { return FImgPreview; }
    QPlainTextEdit *memReadme() const { return FMemReadme; }
    QPushButton *btnOutput() const { return FBtnOutput; }
    QPushButton *btnClose() const { return FBtnClose; }
    QLabel *lblFolder() const { return FLblFolder; }
    QPushButton *btnFolder() const { return FBtnFolder; }
    QLabel *lblSaved() const { return FLblSaved; }

public: // event handlers, open to tests
    void trvMediasClick();
    void btnOutputClick();
    void btnFolderClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void AddItems(QTreeWidgetItem *parent, const std::vector<TMediaNode> &nodes);
    void ShowPreview(const std::string &path);
    void StartCompanion(const QString &workbook);

    std::string FMediaFolder;
    const TMediaSource &FSource;
    std::string FCompanion;
    std::string FSettingsPath;
    std::string FOutputFolder;
    std::vector<TMediaNode> FNodes;
    TDialogs &FDialogs;
    QString FLastOutput;

    QTreeWidget *FTrvMedias = nullptr;
    QLabel *FImgPreview = nullptr;
    QPlainTextEdit *FMemReadme = nullptr;
    QPushButton *FBtnOutput = nullptr;
    QPushButton *FBtnClose = nullptr;
    QLabel *FLblFolder = nullptr;
    QPushButton *FBtnFolder = nullptr;
    QLabel *FLblSaved = nullptr;
};

} // namespace mirume
