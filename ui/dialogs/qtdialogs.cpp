// own
#include "ui/dialogs/qtdialogs.h"
#include "ui/dialogs/errormessageform.h"

// Qt
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>

namespace mirume {

namespace {

// The extension a filter such as "Excel ブック (*.xlsx)" names, or empty when it names none
// or several.
QString FilterSuffix(const QString &filter)
{
    // Matches one "*.ext" in brackets at the very end of the filter. "(*.xlsx)" gives "xlsx" and
    // "(*.tar.gz)" gives "tar.gz"; "(*.xls *.xlsx)" and "(*.*)" do not match, because blanks and
    // further asterisks are excluded.
    static const QRegularExpression single(QStringLiteral("\\(\\*\\.([^ ()*]+)\\)\\s*$"));
    const QRegularExpressionMatch match = single.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The detail view's columns show their whole texts (dates, type names) instead of the
// widths Qt starts with; the name column takes the rest.
// The file list in Japanese whatever the system's locale: Qt names a folder "Folder", a file
// "<suffix> File", sizes in "bytes" and dates in the locale's words; here they read フォルダ,
// "MLS ファイル", "86 バイト", "9.7 KB" and 2027/01/02 08:51.
class TJapaneseFileList final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Only the displayed text of columns 1 to 3 is replaced. Names, icons and the other roles
        // come from the source model, as does everything when that is not a QFileSystemModel.
        if (role != Qt::DisplayRole || files == nullptr || index.column() < SizeColumn || index.column() > DateColumn)
            return QIdentityProxyModel::data(index, role);
        // The index belongs to this proxy, while fileInfo expects one of the source model, so it
        // has to be mapped first.
        const QFileInfo info = files->fileInfo(mapToSource(index));
        if (index.column() == DateColumn)
            return info.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
        if (index.column() == SizeColumn)
            return info.isDir() ? QString() : SizeText(info.size());
        if (info.isDir())
            return QStringLiteral("フォルダ");
        if (info.suffix().isEmpty())
            return QStringLiteral("ファイル");
        // suffix() is what follows the last dot, so "a.tar.gz" reads "GZ ファイル".
        return info.suffix().toUpper() + QStringLiteral(" ファイル");
    }

private:
    static QString SizeText(qint64 bytes)
    {
        if (bytes < 1024)
            return QStringLiteral("%1 バイト").arg(bytes);
        double size = static_cast<double>(bytes) / 1024;
        for (const char *unit : {"KB", "MB", "GB"}) {
            // Each pass divides by 1024 until the number fits its unit: 1536 bytes give "1.5 KB",
            // 1048576 give "1.0 MB". GB takes whatever is left, so 2048 GB stays in GB.
            if (size < 1024 || qstrcmp(unit, "GB") == 0)
                return QString::number(size, 'f', 1) + QLatin1Char(' ') + QLatin1String(unit);
            size /= 1024;
        }
        return {};
    }

    // The columns of QFileSystemModel that this proxy shows in its own way (2 is the type).
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;
};

// Qt makes the dialog's own widgets when it is first shown, so this runs from its event loop.
void FitDetailColumns(QFileDialog &dialog)
{
    // The queued call is bound to the dialog: if that is destroyed before the event loop gets to
    // it, the call is dropped and target is not used.
    QMetaObject::invokeMethod(
        &dialog,
        [target = &dialog] {
            auto *details = target->findChild<QTreeView *>(QStringLiteral("treeView"));
            if (details == nullptr)
                return;   // the desktop's own dialog
            QHeaderView *header = details->header();
            // Otherwise the last column would stretch as well and share the spare width with the
            // name column.
            header->setStretchLastSection(false);
            header->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int column = 1; column < header->count(); ++column)
                header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        },
        Qt::QueuedConnection);
}

} // namespace

// The location can come back empty; ChooseFile tests for that before using it.
TQtDialogs::TQtDialogs() : FLastFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {}

bool TQtDialogs::AskYesNo(QWidget *parent, const QString &text)
{
    // Anything but はい, closing the box included, counts as no.
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool TQtDialogs::AskOkCancel(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

TDialogs::TAnswer TQtDialogs::AskYesNoCancel(QWidget *parent, const QString &text, const QString &yes, const QString &no)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::NoButton, parent);
    // The roles decide where the platform's style places the buttons; which one was clicked is
    // told by comparing pointers below.
    QPushButton *yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton *noButton = box.addButton(no, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(yesButton);
    // Named explicitly so that Esc and the close box end as キャンセル and fall through to the last
    // return.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yesButton)
        return TAnswer::Yes;
    if (box.clickedButton() == noButton)
        return TAnswer::No;
    return TAnswer::Cancel;
}

bool TQtDialogs::ConfirmProblems(QWidget *parent, const QStringList &lines)
{
    return TErrorMessageForm::ConfirmContinue(parent, lines);
}

void TQtDialogs::ShowProblems(QWidget *parent, const QStringList &lines)
{
    TErrorMessageForm::ShowProblems(parent, lines);
}

// Static, so it cannot know FLastFolder: the starting folder and file name are left to ChooseFile.
// The caller owns the dialog.
std::unique_ptr<QFileDialog> TQtDialogs::MakeFileDialog(QWidget *parent, const TFileChoice &choice)
{
    auto dialog = std::make_unique<QFileDialog>(parent, choice.Title);
    const bool save = choice.Mode == TFileChoice::TMode::Save;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    switch (choice.Mode) {
    case TFileChoice::TMode::Open: dialog->setFileMode(QFileDialog::ExistingFile); break;
    case TFileChoice::TMode::Save: dialog->setFileMode(QFileDialog::AnyFile); break;
    case TFileChoice::TMode::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!choice.Filters.isEmpty()) {
        dialog->setNameFilters(choice.Filters);
        // The suffix has to match the filter the dialog opens with, so that filter is settled
        // first and then used for both.
        const QString opening = choice.SelectedFilter.isEmpty() ? choice.Filters.front() : choice.SelectedFilter;
        dialog->selectNameFilter(opening);
        const QString suffix = FilterSuffix(opening);
        dialog->setDefaultSuffix(suffix.isEmpty() ? choice.DefaultSuffix : suffix);
        QFileDialog *target = dialog.get();
        // Switching the filter must switch the suffix too, or a name typed under "(*.csv)" would
        // still get the "xlsx" of the opening filter. The fallback is captured by value because
        // the dialog outlives this call and choice is only a reference.
        QObject::connect(target, &QFileDialog::filterSelected, target,
                         [target, fallback = choice.DefaultSuffix](const QString &filter) {
                             const QString suffix = FilterSuffix(filter);
                             target->setDefaultSuffix(suffix.isEmpty() ? fallback : suffix);
                         });
    } else if (!choice.DefaultSuffix.isEmpty()) {
        dialog->setDefaultSuffix(choice.DefaultSuffix);
    }
    dialog->setSizeGripEnabled(true);
    // The dialog is passed as parent so that the proxy is freed with it.
    dialog->setProxyModel(new TJapaneseFileList(dialog.get()));
    FitDetailColumns(*dialog);
    return dialog;
}

QString TQtDialogs::ChooseFile(QWidget *parent, const TFileChoice &choice)
{
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, choice);
    // A given InitialPath wins over the remembered folder: "/data/a.mls" opens "/data" with
    // "a.mls" in the name box.
    if (!choice.InitialPath.isEmpty()) {
        const QFileInfo initial(choice.InitialPath);
        dialog->setDirectory(initial.absolutePath());
        dialog->selectFile(initial.fileName());
    } else if (!FLastFolder.isEmpty() && QDir(FLastFolder).exists()) {
        dialog->setDirectory(FLastFolder);
    }
    // A cancelled dialog returns before FLastFolder is touched, so the next one opens where this
    // one would have.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog->selectedFiles().front();
    // In folder mode the choice itself is remembered, since absolutePath() would give its parent:
    // "/data/2027" would become "/data". For a file the parent is what is wanted.
    FLastFolder = choice.Mode == TFileChoice::TMode::Folder ? chosen : QFileInfo(chosen).absolutePath();
    return chosen;
}

bool TQtDialogs::OpenDocument(const QString &path)
{
    // fromLocalFile builds a file URL from a plain path; parsed as a URL, a "#" in a file name or
    // a drive letter would be misread.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace mirume
