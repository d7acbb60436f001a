// ui/controls/regformpositionregister.h — the window-position store kept in the user's
// "Papyrex" settings file.
#pragma once

// own
#include "ui/controls/formpositionresister.h"

namespace mirume {

// The hives of the original key paths. Everything is kept per user here, whatever the
// hive, since the program has one user per account.
enum class TRegistryRootKey { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG };

// Values are 32-bit integers named PreffixName + "." + item ("PXSPreview.Left") in the INI
// file of organisation "Papyrex" in the user's configuration folder. A Key below
// "\SOFTWARE\Papyrex" becomes a group of that file; the key itself is its top level.
class TRegFormPositionRegister : public TFormPositionResister
{
    Q_OBJECT

public:
    explicit TRegFormPositionRegister(QWidget *owner);
    ~TRegFormPositionRegister() override;

public: // properties
    TRegistryRootKey RootKey() const { return FRootKey; }
    void SetRootKey(TRegistryRootKey key) { FRootKey = key; }
    QString Key() const { return FKey; }
    void SetKey(const QString &key) { FKey = key; }
    // Defaults to the owner's object name (its class name when that is empty).
    QString PreffixName() const { return FPreffixName; }
    void SetPreffixName(const QString &prefix) { FPreffixName = prefix; }

public:
    void WriteValue(const QString &name, int value) override;
    std::optional<int> ReadValue(const QString &name) override;
    bool ValueExists(const QString &name) override;

private:
    QString SettingsKey(const QString &name) const;

    TRegistryRootKey FRootKey = TRegistryRootKey::HKEY_LOCAL_MACHINE;
    QString FKey = QStringLiteral("\\SOFTWARE\\Papyrex");
    QString FPreffixName;
};

} // namespace mirume
