// testsupport/programfolders.h — what a test that starts the program's windows (or the program)
// gives them: a private folder for its data folders and for the window positions, and the
// build's resource folder.
#pragma once

// Qt
#include <QString>
#include <QTemporaryDir>

// std
#include <string>

namespace mirume::test {

class TProgramFolders
{
public:
    // Points the window positions (QSettings) into the folder's "config" and the program at the
    // build's resource folder, for the rest of the test program.
    TProgramFolders();

    bool IsValid() const { return FDir.isValid(); }
    QString Path() const { return FDir.path(); }
    QString FilePath(const QString &name) const { return FDir.filePath(name); }
    // A data folder in the private folder; the program fills it on first start.
    std::string DataFolder(const QString &name = QStringLiteral("data")) const { return FilePath(name).toStdString(); }
    QString ConfigFolder() const { return FilePath(QStringLiteral("config")); }

private:
    QTemporaryDir FDir;
};

} // namespace mirume::test
