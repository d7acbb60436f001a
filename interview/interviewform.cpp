// own
#include "interview/interviewform.h"
#include "interview/interviewmetsform.h"
#include "interview/interviewmodel.h"

// lower layers
#include "core/exceptions.h"
#include "model/dietcodes.h"
#include "ui/commandguard.h"
#include "ui/controls/emredit.h"
#include "ui/controls/emrkeyorder.h"
#include "ui/controls/emrmultilinecombobox.h"
#include "ui/dateedit/jpdateedit.h"
#include "ui/dialogs/dialogs.h"
#include "ui/formkit.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// std
#include <algorithm>

namespace mirume {

namespace {

constexpr int TargetRows = NutritionCount + 1;   // header + one row per nutrient
constexpr int NumberEditWidth = 72;
constexpr int ComboWidth = 150;
constexpr int BirthDayWidth = 210;
const QColor FocusedEditColor(0xFF, 0xFF, 0xE0);

// Only a different text is written: rewriting the field the user types in would move the
// caret and undo history on every key.
void ShowText(QLineEdit *edit, const std::string &text)
{
    const QString value = ToUi(text);
    if (edit->text() != value)
        edit->setText(value);
}

void ShowChoice(TEMRMultiLineComboBox *combo, const TKeyChoice &choice)
{
    QStringList items;
    for (const TKeyItem &item : choice.Items())
        items << ToUi(KeyItemText(item));
    if (combo->Items() != items)
        combo->SetItems(items);
    if (combo->currentIndex() != choice.Index())
        combo->setCurrentIndex(choice.Index());
}

TEMREdit *MakeEdit(QWidget *parent, const char *name, TImeMode ime, int width)
{
    auto *edit = new TEMREdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetFocusColor(FocusedEditColor);
    edit->SetImeMode(ime);
    // A width of 0 leaves the box free to stretch with its column, as the name does; a positive
    // width fixes it.
    if (width > 0) {
        edit->setFixedWidth(width);
        edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    return edit;
}

TEMRMultiLineComboBox *MakeCombo(QWidget *parent, const char *name)
{
    auto *combo = new TEMRMultiLineComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setFixedWidth(ComboWidth);
    combo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return combo;
}

QLabel *MakeLabel(QWidget *parent, const char *text)
{
    // The captions are UTF-8 bytes in the source, so they are decoded as such and not as Latin-1,
    // which is enough for the ASCII object names.
    return new QLabel(QString::fromUtf8(text), parent);
}

// An edit box with its unit right after it, as one field of the person grid.
QWidget *WithUnit(QWidget *parent, QWidget *field, const char *unit)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The field was created with another parent, so it is moved into the box that holds it and its
    // unit; showing or moving the box then takes both along.
    field->setParent(box);
    layout->addWidget(field);
    layout->addWidget(MakeLabel(box, unit));
    // Takes up the spare width at the right, which keeps the unit beside the field.
    layout->addStretch(1);
    return box;
}

// The designed column widths suit the small bitmap font they were laid out with; with the
// desktop's font a name column is widened until its longest text fits.
int FitWidth(const TCtrlGrid *grid, int designed, const QStringList &texts)
{
    const TDrawGridExMargin margins = grid->Margins();
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, grid->fontMetrics().horizontalAdvance(text));
    // Never narrower than designed. With margins of 2 on both sides, a text 150 wide needs 150 + 2
    // + 2 + 4 = 158, which replaces a designed 128; a text 100 wide needs 108 and the 128 stays.
    return std::max(designed, widest + margins.LeftMargin + margins.RightMargin + 4);
}

} // namespace

TInterviewForm::TInterviewForm(TInterviewModel &model, TDialogs &dialogs, QWidget *parent)
    : QDialog(parent), FModel(model), FDialogs(dialogs)
{
    setObjectName(QStringLiteral("InterviewForm"));
    setWindowTitle(QStringLiteral("問診"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_INTERVIEWFORM"));
    BuildControls();
    BindControls();
    BindTargetGrid();
    // The window is walked with Enter, and some stops take the focus by other means than Tab
    // (the date's era box passes it on): the style draws a focus frame only after keyboard
    // moves, so every move in this window counts as one, and the method tabs and the lock
    // box show where Enter landed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->window() == this && !testAttribute(Qt::WA_KeyboardFocusChange)) {
            setAttribute(Qt::WA_KeyboardFocusChange);
            now->update();
        }
    });

    FModelChanged = FModel.OnChanged([this] { Refresh(); });
    Refresh();
}

TInterviewForm::~TInterviewForm() = default;

void TInterviewForm::BuildControls()
{
    // Widgets are made in tab order: the Enter key walks the focus chain Qt builds from it.
    auto *person = new QGridLayout;
    person->setHorizontalSpacing(6);
    person->setVerticalSpacing(4);
    int row = 0;
    auto addRow = [&](const char *caption, QWidget *field) {
        person->addWidget(MakeLabel(this, caption), row, 0);
        person->addWidget(field, row, 1);
        ++row;
    };

    FName = MakeEdit(this, "eedName", TImeMode::imHira, 0);
    addRow("お名前", FName);

    auto *birth = new QWidget(this);
    auto *birthLayout = new QHBoxLayout(birth);
    birthLayout->setContentsMargins(0, 0, 0, 0);
    FBirthDay = new TJpDateEdit(birth);
    FBirthDay->setObjectName(QStringLiteral("jdeBirthDay"));
    FBirthDay->setFixedWidth(BirthDayWidth);
    FYearsOld = new QLabel(birth);
    FYearsOld->setObjectName(QStringLiteral("lblYearsOld"));
    FYearsOld->setMinimumWidth(FYearsOld->fontMetrics().horizontalAdvance(QStringLiteral("888 歳")));
    birthLayout->addWidget(FBirthDay);
    birthLayout->addWidget(FYearsOld);
    birthLayout->addStretch(1);
    addRow("生年月日", birth);

    FGender = MakeCombo(this, "emcGender");
    addRow("性別", FGender);
    FCircum = MakeEdit(this, "eedCircum", TImeMode::imClose, NumberEditWidth);
    addRow("腹囲", WithUnit(this, FCircum, "cm"));
    FHeight = MakeEdit(this, "eedHeight", TImeMode::imClose, NumberEditWidth);
    addRow("身長", WithUnit(this, FHeight, "cm"));
    FWeight = MakeEdit(this, "eedWeight", TImeMode::imClose, NumberEditWidth);
    addRow("体重", WithUnit(this, FWeight, "kg"));
    FNormalWeight = MakeEdit(this, "eedNormalWeight", TImeMode::imClose, NumberEditWidth);
    addRow("標準体重", WithUnit(this, FNormalWeight, "kg"));
    FPregnant = MakeCombo(this, "emcPregnant");
    addRow("妊婦", FPregnant);
    FMilk = MakeCombo(this, "emcMilk");
    addRow("授乳", FMilk);
    FInvation = MakeCombo(this, "emcInvation");
    addRow("侵襲度", FInvation);
    person->setColumnStretch(1, 1);

    // The three energy methods, one page each, in the order of their page numbers.
    FCalc = new QTabWidget(this);
    FCalc->setObjectName(QStringLiteral("pgcCalc"));

    auto *intakePage = new QWidget;
    auto *intake = new QGridLayout(intakePage);
    FAL = MakeCombo(intakePage, "emcAL");
    intake->addWidget(MakeLabel(intakePage, "身体活動レベル"), 0, 0);
    intake->addWidget(FAL, 0, 1, Qt::AlignLeft);
    intake->setColumnStretch(1, 1);
    intake->setRowStretch(1, 1);
    FCalc->addTab(intakePage, ToUi(TInterviewModel::PageCaption(CalcPageIntake)));

    auto *teePage = new QWidget;
    auto *tee = new QGridLayout(teePage);
    FAF = MakeEdit(teePage, "eedAF", TImeMode::imClose, NumberEditWidth);
    FSF = MakeEdit(teePage, "eedSF", TImeMode::imClose, NumberEditWidth);
    tee->addWidget(MakeLabel(teePage, "生活活動係数"), 0, 0);
    tee->addWidget(FAF, 0, 1, Qt::AlignLeft);
    tee->addWidget(MakeLabel(teePage, "ストレス係数"), 1, 0);
    tee->addWidget(FSF, 1, 1, Qt::AlignLeft);
    FTEERef = new TCtrlGrid(teePage);
    FTEERef->setObjectName(QStringLiteral("ctgTEERef"));
    FTEERef->SetColCountEx(2);
    FTEERef->SetFixedColsEx(0);
    FTEERef->SetOptions({});
    FTEERef->SetEnabledPopupMenu(false);
    FTEERef->SetGridDTFormat({TDTFormat::dtLeft, TDTFormat::dtVMid});
    FTEERef->SetDefaultRowHeight(20);
    // Reference only: the grid shows the factors, the user types one into the box. Tab reaches
    // it so the arrow keys scroll the long stress table; Enter passes it by (below).
    FTEERef->setFocusPolicy(Qt::StrongFocus);
    FTEERef->setMinimumHeight(6 * 21);
    QStringList referenceNames;
    for (TReferenceTable table : {TReferenceTable::ActivityFactors, TReferenceTable::StressFactors})
        for (const TReferenceRow &r : ReferenceRows(table))
            referenceNames << ToUi(r.Name);
    const int referenceWidth = FitWidth(FTEERef, 128, referenceNames);
    FTEERef->OnResize = [referenceWidth](TDrawGridEx *grid) {
        grid->SetColWidth(0, referenceWidth);
        grid->SetColWidth(1, grid->ClientWidth() - grid->ColWidth(0) - 2);
    };
    tee->addWidget(FTEERef, 2, 0, 1, 3);
    tee->setColumnStretch(2, 1);
    tee->setRowStretch(2, 1);
    FCalc->addTab(teePage, ToUi(TInterviewModel::PageCaption(CalcPageTee)));

    auto *metsPage = new QWidget;
    auto *mets = new QGridLayout(metsPage);
    FMets = MakeEdit(metsPage, "eedMets", TImeMode::imClose, NumberEditWidth);
    FButton1 = new QPushButton(QStringLiteral("METs/時の計算"), metsPage);
    FButton1->setObjectName(QStringLiteral("Button1"));
    FButton1->setEnabled(false);
    mets->addWidget(MakeLabel(metsPage, "METs/時"), 0, 0);
    mets->addWidget(FMets, 0, 1, Qt::AlignLeft);
    mets->addWidget(FButton1, 0, 2, Qt::AlignLeft);
    mets->setColumnStretch(2, 1);
    mets->setRowStretch(1, 1);
    FCalc->addTab(metsPage, ToUi(TInterviewModel::PageCaption(CalcPageMets)));

    FRecalcLock = new QCheckBox(QStringLiteral("再計算ロック"), this);
    FRecalcLock->setObjectName(QStringLiteral("chkRecalcLock"));

    FTargets = new TCtrlGrid(this);
    FTargets->setObjectName(QStringLiteral("ctgTargets"));
    FTargets->SetColCountEx(3);
    FTargets->SetRowCountEx(TargetRows);
    FTargets->SetFixedColsEx(1);
    FTargets->SetFixedRowsEx(1);
    FTargets->SetDefaultRowHeight(22);
    FTargets->SetOptions({TGridOption::goEditing});
    FTargets->SetOptionsEx({TOptionEx::goeOnExitChangeText});
    FTargets->SetEnabledPopupMenu(false);
    FTargets->SetGridDTFormat({TDTFormat::dtLeft, TDTFormat::dtVMid});
    FTargets->SetText(0, 0, QStringLiteral("成分名"));
    FTargets->SetText(1, 0, QStringLiteral("目標値"));
    FTargets->SetText(2, 0, QStringLiteral("単位"));
    for (int nutrient = 1; nutrient <= NutritionCount; ++nutrient) {
        FTargets->SetText(0, nutrient, ToUi(NutritionName(nutrient)));
        FTargets->SetText(2, nutrient, ToUi(NutritionUnit(nutrient)));
    }
    FTargets->SetColDTFormatSet(1, {TDTFormat::dtRight, TDTFormat::dtVMid});
    FTargets->SetColImeMode(1, TImeMode::imClose);
    // The unit column is a label; keeping the cursor out of it leaves Enter to the targets.
    FTargets->SetColReadOnly(2, true);
    FTargets->SetColCanSelect(2, false);
    FTargets->SetCurrentCell(1, 1);
    QStringList names;
    for (int nutrient = 0; nutrient <= NutritionCount; ++nutrient)
        names << FTargets->Text(0, nutrient);
    const int nameWidth = FitWidth(FTargets, 80, names);
    FTargets->OnResize = [nameWidth](TDrawGridEx *grid) {
        grid->SetColWidth(0, nameWidth);
        grid->SetColWidth(2, 48);
        grid->SetColWidth(1, grid->ClientWidth() - nameWidth - 48 - 3);
    };
    // Exactly as tall as its rows: the fourteen targets are always in view together.
    FTargets->setFixedHeight(FTargets->RowHeight(0) * TargetRows + TargetRows * FTargets->GridLineWidthEx() +
                             2 * FTargets->frameWidth() + 2);
    FTargets->setMinimumWidth(nameWidth + 80 + 48 + 3 + 2 * FTargets->frameWidth());

    FClose = new QPushButton(QStringLiteral("閉じる"), this);
    FClose->setObjectName(QStringLiteral("btnClose"));
    FClose->setAutoDefault(false);

    auto *left = new QVBoxLayout;
    left->addLayout(person);
    left->addSpacing(6);
    left->addWidget(MakeLabel(this, "摂取栄養量算出方法"));
    left->addWidget(FCalc, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(FRecalcLock, 0, Qt::AlignLeft);
    right->addWidget(FTargets);
    right->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FClose);
    right->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    resize(760, 540);

    FKeyOrder = new TEMRKeyOrder(this);
    FKeyOrder->SetSuccKey(Qt::Key_Return);
}

void TInterviewForm::BindControls()
{
    // The setters are called on a reference to the model of its own: the sanitizer's type check
    // misreads a member-function pointer called on a member from inside a nested lambda.
    auto onEdit = [this](TEMREdit *edit, void (TInterviewModel::*set)(const std::string &)) {
        connect(edit, &QLineEdit::textEdited, this, [this, set](const QString &text) {
            TInterviewModel &model = FModel;
            FBinding.Edit([&model, set, &text] { (model.*set)(text.toStdString()); });
        });
    };
    onEdit(FName, &TInterviewModel::SetName);
    onEdit(FCircum, &TInterviewModel::SetCircumText);
    onEdit(FHeight, &TInterviewModel::SetHeightText);
    onEdit(FWeight, &TInterviewModel::SetWeightText);
    onEdit(FNormalWeight, &TInterviewModel::SetNormalWeightText);
    onEdit(FAF, &TInterviewModel::SetActivityFactorText);
    onEdit(FSF, &TInterviewModel::SetStressFactorText);
    onEdit(FMets, &TInterviewModel::SetMetsText);

    auto onSelect = [this](TEMRMultiLineComboBox *combo, void (TInterviewModel::*select)(int)) {
        connect(combo, &TEMRMultiLineComboBox::OnSelect, this, [this, combo, select] {
            if (FBinding.Refreshing())
                return;
            TInterviewModel &model = FModel;
            FBinding.Command([&model, combo, select] {
                const int key = combo->GetSelectedIntKey();
                if (key >= 0)
                    (model.*select)(key);
            });
        });
    };
    onSelect(FGender, &TInterviewModel::SelectSex);
    onSelect(FPregnant, &TInterviewModel::SelectPregnancy);
    onSelect(FMilk, &TInterviewModel::SelectMilk);
    onSelect(FInvation, &TInterviewModel::SelectInvasion);
    onSelect(FAL, &TInterviewModel::SelectActivityLevel);

    connect(FBirthDay, &TJpDateEdit::OnChangeDate, this, [this] {
        const double date = FBirthDay->Date();
        // The control reports a change twice (on change and on leaving); once is enough.
        if (FBinding.Refreshing() || date < 0 || date == FModel.Birthday())
            return;
        FBinding.Command([&] { FModel.SetBirthday(date); });
    });
    connect(FCalc, &QTabWidget::currentChanged, this, [this](int page) {
        if (!FBinding.Refreshing() && page >= 0)
            FBinding.Command([&] { FModel.SetPage(page); });
    });
    connect(FRecalcLock, &QCheckBox::clicked, this, [this](bool checked) {
        FBinding.Command([&] { FModel.SetLock(checked); });
    });
    connect(FButton1, &QPushButton::clicked, this, &TInterviewForm::OpenMETsForm);
    connect(FClose, &QPushButton::clicked, this, &TInterviewForm::reject);

    FAF->installEventFilter(this);
    FSF->installEventFilter(this);
}

void TInterviewForm::BindTargetGrid()
{
    FTargets->OnSetEditText = [this](TDrawGridEx *, int col, int row, const QString &text) {
        if (!FBinding.Refreshing() && col == 1 && row >= 1 && row <= NutritionCount)
            FBinding.Command([&] { FModel.SetTargetText(row, text.toStdString()); });
    };
    // Enter in the cell editor commits and goes one row down, staying in the grid.
    FTargets->OnInplaceEditorKeyDown = [](TDrawGridEx *grid, QLineEdit *, int &key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return;
        key = 0;
        const int row = grid->Row();
        grid->SetEditorMode(false);
        if (row + 1 < grid->RowCountEx())
            grid->SetRow(row + 1);
    };
    // The focus order sees Enter first. In the editor it belongs to the grid (above); on the
    // grid it opens the editor, except on the last row, where the list starts over and the
    // focus moves on.
    FKeyOrder->SetOnMoveFocus([this](TEMRKeyOrder *, QWidget *source, QWidget *target, TMoveFocusAction &action) {
        if (target == FTEERef && source != FTEERef) {
            action = TMoveFocusAction::maThrowNext;
        } else if (source != nullptr && source == FTargets->InplaceEditor()) {
            action = TMoveFocusAction::maCancel;
        } else if (source == FTargets) {
            if (FTargets->Row() == FTargets->RowCountEx() - 1)
                FTargets->SetRow(1);
            else
                action = TMoveFocusAction::maCancel;
        }
    });
}

void TInterviewForm::SetMETsForm(TInterviewMETsForm *form)
{
    FMETsForm = form;
    // Null is allowed and takes the function away again by disabling the button.
    FButton1->setEnabled(form != nullptr);
}

void TInterviewForm::OpenMETsForm()
{
    if (!FMETsForm)
        return;
    if (FMETsForm->exec() != QDialog::Accepted)
        return;
    FBinding.Command([&] { FModel.TakeMETsResult(FMETsForm->Model()); });
}

void TInterviewForm::Refresh()
{
    const TFormBinding::TRefreshing refreshing(FBinding);
    ShowText(FName, FModel.Name());
    if (FBirthDay->Date() != FModel.Birthday()) {
        try {
            FBirthDay->SetDate(FModel.Birthday());
        } catch (const Exception &) {
            // The model only holds dates of the calendar; the box keeps its own otherwise.
        }
    }
    FYearsOld->setText(ToUi(FModel.AgeText()));
    ShowChoice(FGender, FModel.Sex());
    ShowText(FCircum, FModel.CircumText());
    ShowText(FHeight, FModel.HeightText());
    ShowText(FWeight, FModel.WeightText());
    ShowText(FNormalWeight, FModel.NormalWeightText());
    ShowChoice(FPregnant, FModel.Pregnancy());
    ShowChoice(FMilk, FModel.Milk());
    ShowChoice(FInvation, FModel.Invasion());
    FPregnant->setEnabled(FModel.PregnancyEnabled());
    FMilk->setEnabled(FModel.PregnancyEnabled());
    if (FCalc->currentIndex() != FModel.Page())
        FCalc->setCurrentIndex(FModel.Page());
    ShowChoice(FAL, FModel.ActivityLevel());
    ShowText(FAF, FModel.ActivityFactorText());
    ShowText(FSF, FModel.StressFactorText());
    ShowText(FMets, FModel.MetsText());
    FRecalcLock->setChecked(FModel.Locked());
    for (int nutrient = 1; nutrient <= NutritionCount; ++nutrient)
        FTargets->SetText(1, nutrient, ToUi(FModel.TargetText(nutrient)));
    RefreshReference();
}

void TInterviewForm::RefreshReference()
{
    const int shown = static_cast<int>(FModel.ShownReference());
    if (shown == FShownReference)
        return;
    FShownReference = shown;
    const std::vector<TReferenceRow> &rows = ReferenceRows(FModel.ShownReference());
    FTEERef->ClearCells(true);
    FTEERef->SetRowCountEx(static_cast<int>(rows.size()));
    FTEERef->SetFixedRowsEx(1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        FTEERef->SetText(0, static_cast<int>(i), ToUi(rows[i].Name));
        FTEERef->SetText(1, static_cast<int>(i), ToUi(rows[i].Value));
    }
    FTEERef->SetTopRow(1);
}

void TInterviewForm::reject()
{
    // A target still in its editor and a birthday still in its box count as entered; a
    // birthday that is no date keeps the window open with its message.
    if (!FBirthDay->CommitTyped())
        return;
    CommitEditor(*FTargets);
    if (MayClose(FDialogs, this, FModel.ClosingMessages()))
        QDialog::reject();
}

bool TInterviewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == FAF || watched == FSF)) {
        const TReferenceTable table =
            watched == FAF ? TReferenceTable::ActivityFactors : TReferenceTable::StressFactors;
        FBinding.Command([&] { FModel.ShowReference(table); });
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mirume
