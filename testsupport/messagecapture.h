// testsupport/messagecapture.h — every message the windows show, kept for the test instead of a
// box waiting for a click.
#pragma once

// lower layers
#include "ui/controls/messagedisplay.h"

// Qt
#include <QStringList>

// std
#include <vector>

namespace mirume::test {

// Every message a window shows while it lives, instead of a box waiting for a click.
class TMessageCapture
{
public:
    TMessageCapture()
    {
        FOld = TMessageDisplay::SetHandler([this](QWidget *, TMessageDisplay::TKind kind, const QString &text) {
            FTexts << text;
            FKinds.push_back(kind);
        });
    }
    ~TMessageCapture() { TMessageDisplay::SetHandler(FOld); }
    TMessageCapture(const TMessageCapture &) = delete;
    TMessageCapture &operator=(const TMessageCapture &) = delete;

    const QStringList &Texts() const { return FTexts; }
    const std::vector<TMessageDisplay::TKind> &Kinds() const { return FKinds; }
    void Clear()
    {
        FTexts.clear();
        FKinds.clear();
    }

private:
    TMessageDisplay::THandler FOld;
    QStringList FTexts;
    std::vector<TMessageDisplay::TKind> FKinds;
};

} // namespace mirume::test
