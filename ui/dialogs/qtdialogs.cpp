// own
#include "ui/dialogs/qtdialogs.h"
#include "ui/dialogs/errormessageform.h"

// Qt
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace mirume {

namespace {

// The extension a filter such as "Excel ブック (*.xlsx)" names, or empty when it names none
// or several.
QString FilterSuffix(const QString &filter)
{
    static const QRegularExpression single(QStringLiteral("\\(\\*\\.([^ ()*]+)\\)\\s*$"));
    const QRegularExpressionMatch match = single.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

TQtDialogs::TQtDialogs() : FLastFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {}

bool TQtDialogs::AskYesNo(QWidget *parent, const QString &text)
{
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
    QPushButton *yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton *noButton = box.addButton(no, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(yesButton);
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

QString TQtDialogs::ChooseFile(QWidget *parent, const TFileChoice &choice)
{
    QFileDialog dialog(parent, choice.Title);
    const bool save = choice.Mode == TFileChoice::TMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    switch (choice.Mode) {
    case TFileChoice::TMode::Open: dialog.setFileMode(QFileDialog::ExistingFile); break;
    case TFileChoice::TMode::Save: dialog.setFileMode(QFileDialog::AnyFile); break;
    case TFileChoice::TMode::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!choice.Filters.isEmpty()) {
        dialog.setNameFilters(choice.Filters);
        const QString first = FilterSuffix(choice.Filters.front());
        dialog.setDefaultSuffix(first.isEmpty() ? choice.DefaultSuffix : first);
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &choice](const QString &filter) {
            const QString suffix = FilterSuffix(filter);
            dialog.setDefaultSuffix(suffix.isEmpty() ? choice.DefaultSuffix : suffix);
        });
    } else if (!choice.DefaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(choice.DefaultSuffix);
    }
    dialog.setSizeGripEnabled(true);
    if (!choice.InitialPath.isEmpty()) {
        const QFileInfo initial(choice.InitialPath);
        dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    } else if (!FLastFolder.isEmpty() && QDir(FLastFolder).exists()) {
        dialog.setDirectory(FLastFolder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().front();
    FLastFolder = choice.Mode == TFileChoice::TMode::Folder ? chosen : QFileInfo(chosen).absolutePath();
    return chosen;
}

bool TQtDialogs::OpenDocument(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace mirume
