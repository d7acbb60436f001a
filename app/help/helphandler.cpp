// own
#include "app/help/helphandler.h"
#include "app/help/helpform.h"
#include "app/help/helpkeywords.h"

// lower layers
#include "ui/controls/keyboardhook.h"

// Qt
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace mirume {

namespace {

THelpHandler *TheHandler = nullptr;

bool IsPlainF1(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    return key.key() == Qt::Key_F1 && held == Qt::NoModifier;
}

} // namespace

THelpHandler::THelpHandler(const QString &helpFolder, QObject *parent)
    : QObject(parent), FHelpFolder(helpFolder)
{
    // A second handler would answer every F1 twice; the newest one serves and the older one
    // is left without the filter.
    if (TheHandler != nullptr && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(TheHandler);
    TheHandler = this;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
}

THelpHandler::~THelpHandler()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
    if (TheHandler == this)
        TheHandler = nullptr;
}

THelpHandler *THelpHandler::Instance()
{
    return TheHandler;
}

QString THelpHandler::HelpKeywordOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        const QString keyword = w->property(HelpKeywordProperty).toString();
        if (!keyword.isEmpty())
            return keyword;
        if (w->isWindow())
            break;
    }
    return {};
}

void THelpHandler::ShowHelpFor(const QString &keyword)
{
    const std::optional<int> context = HelpContextOf(keyword.toStdString());
    if (!context)
        return;
    EnsureForm().ShowContext(*context);
    Present();
}

void THelpHandler::ShowHelpTop()
{
    EnsureForm().ShowHome();
    Present();
}

THelpForm &THelpHandler::EnsureForm()
{
    if (!FForm)
        FForm = std::make_unique<THelpForm>(FHelpFolder);
    return *FForm;
}

void THelpHandler::Present()
{
    FForm->show();
    // A modal window (the interview is one) blocks every other window, the help window
    // included, unless the help window belongs to it; so it is made a transient of that
    // window for as long as the modal window is up.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != FForm.get() && modal->windowHandle() != nullptr) {
        FModalOwner = modal;
        FForm->windowHandle()->setTransientParent(modal->windowHandle());
    } else {
        ReleaseModalOwner();
    }
    FForm->raise();
    FForm->activateWindow();
}

void THelpHandler::ReleaseModalOwner()
{
    FModalOwner = nullptr;
    if (FForm && FForm->windowHandle() != nullptr)
        FForm->windowHandle()->setTransientParent(nullptr);
}

bool THelpHandler::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide:
        // A help window left transient to a hidden window would follow it out of sight.
        if (watched == FModalOwner.data())
            ReleaseModalOwner();
        return false;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!IsPlainF1(*key) || watched != FirstKeyReceiver())
            return false;
        const QString keyword = HelpKeywordOf(static_cast<QWidget *>(watched));
        // A window that names no keyword takes no part in help; F1 goes on to its controls.
        if (keyword.isEmpty())
            return false;
        if (!key->isAutoRepeat())
            ShowHelpFor(keyword);
        return true;
    }
    default:
        return false;
    }
}

void ShowHelpFor(const QString &keyword)
{
    if (THelpHandler *handler = THelpHandler::Instance())
        handler->ShowHelpFor(keyword);
}

void ShowHelpTop()
{
    if (THelpHandler *handler = THelpHandler::Instance())
        handler->ShowHelpTop();
}

} // namespace mirume
