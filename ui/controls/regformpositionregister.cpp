// own
#include "ui/controls/regformpositionregister.h"

// Qt
#include <QSettings>
#include <QWidget>

// std
#include <limits>

namespace mirume {

namespace {

// Stores integers in an INI file through QSettings, as the storage behind the save and load steps
// of the base class. The constructor picks the prefix of the value names, SettingsKey joins it to
// a group made from FKey, and each read or write opens its own QSettings for that one access. The
// destructor triggers the last save while these overrides can still be called.
QSettings OpenSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Papyrex"), QString());
}

} // namespace

TRegFormPositionRegister::TRegFormPositionRegister(QWidget *owner)
    : TFormPositionResister(owner)
{
    if (owner != nullptr) {
        FPreffixName = owner->objectName();
        if (FPreffixName.isEmpty()) {
            FPreffixName = QString::fromLatin1(owner->metaObject()->className());
            // Drops the namespace: "mirume::TForm" becomes "TForm". Without a colon lastIndexOf
            // gives -1, so mid(0) keeps the whole name.
            FPreffixName = FPreffixName.mid(FPreffixName.lastIndexOf(QLatin1Char(':')) + 1);
        }
    }
}

TRegFormPositionRegister::~TRegFormPositionRegister()
{
    SaveOnDestroy();
}

QString TRegFormPositionRegister::SettingsKey(const QString &name) const
{
    QString group = FKey;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString root = QStringLiteral("/SOFTWARE/Papyrex");
    // With the key "\SOFTWARE\Papyrex\Forms\", prefix "Main" and name "Left", this leaves
    // "/Forms/", the loops trim it to "Forms", and the result is "Forms/Main.Left".
    if (group.startsWith(root, Qt::CaseInsensitive))
        group = group.mid(root.size());
    while (group.startsWith(QLatin1Char('/')))
        group.remove(0, 1);
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    const QString value = FPreffixName + QLatin1Char('.') + name;
    return group.isEmpty() ? value : group + QLatin1Char('/') + value;
}

void TRegFormPositionRegister::WriteValue(const QString &name, int value)
{
    QSettings settings = OpenSettings();
    settings.setValue(SettingsKey(name), value);
}

std::optional<int> TRegFormPositionRegister::ReadValue(const QString &name)
{
    QSettings settings = OpenSettings();
    const QVariant v = settings.value(SettingsKey(name));
    if (!v.isValid())
        return std::nullopt;
    // A hand-edited file may hold anything; what is not a 32-bit integer counts as missing.
    bool ok = false;
    // Parsing in 64 bits lets 3000000000 be read and then rejected by the range check.
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(n);
}

bool TRegFormPositionRegister::ValueExists(const QString &name)
{
    return ReadValue(name).has_value();
}

} // namespace mirume
