// app/tests/mainwindowfixture.h — the main window over the masters of a test folder, as start-up
// builds it: the record session loaded from the folder, the main model owning it and outliving
// the window, the window shown (its other windows are made when first opened).
#pragma once

// own
#include "app/mainform.h"
#include "app/mainmodel.h"
#include "app/recordsession.h"

// Qt
#include <QtTest>

// std
#include <functional>
#include <memory>
#include <string>

namespace mirume::test {

// adjust may change the session (its settings) before the window is made; a load problem of the
// folder is printed, since a test that then fails should say why.
inline std::unique_ptr<TMainForm> OpenMainWindow(const std::string &folder, std::unique_ptr<TMainModel> &model,
                                                 TDialogs &dialogs,
                                                 const std::function<void(TRecordSession &)> &adjust = {})
{
    auto session = std::make_unique<TRecordSession>();
    TStartupNotes notes;
    session->Load(folder, folder, notes);
    if (!notes.Errors.empty())
        qWarning("%s", notes.Errors.front().c_str());
    if (adjust)
        adjust(*session);
    model = std::make_unique<TMainModel>(std::move(session));
    auto form = std::make_unique<TMainForm>(*model, dialogs);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the main window was not exposed");
    return form;
}

} // namespace mirume::test
