// own
#include "testsupport/programfolders.h"

// Qt
#include <QSettings>

namespace mirume::test {

// Sets process-wide state, an environment variable and Qt's INI user path, which outlives this
// object.
TProgramFolders::TProgramFolders()
{
    qputenv("MIRUME_RESOURCE_DIR", MIRUME_RESOURCE_DIR);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ConfigFolder());
}

} // namespace mirume::test
