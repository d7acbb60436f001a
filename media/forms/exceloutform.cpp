// own
#include "media/forms/exceloutform.h"
#include "media/komapicture.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "interview/interviewmodel.h"
#include "media/mediasource.h"
#include "ui/commandguard.h"
#include "ui/controls/messagedisplay.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/waitform.h"
#include "ui/formkit.h"

// Qt
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mirume {

namespace {

// The preview label is fixed at this size, the canvas is created at it, and pictures are scaled
// against it, so one pair of constants keeps the three in step.
constexpr int PreviewWidth = 409;
constexpr int PreviewHeight = 217;
// Item data slot that holds the address of the item's TMediaNode, written by AddItems and read by
// SelectedNode.
constexpr int NodeRole = Qt::UserRole + 1;

// The companion's command line split at blanks, double quotes keeping blanks together; no
// shell is involved, so the workbook's path is passed as one argument whatever it contains.
QStringList SplitCommandLine(const QString &line)
{
    QStringList words;
    QString word;
    // any records that a word has begun even if it has no characters yet, so "" yields an empty
    // argument while a run of blanks yields nothing. The line "a b"  c "" becomes three words: a
    // b, c and an empty one.
    bool quoted = false, any = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            // A quote only toggles the state and is dropped, so it may stand inside a word: x"y
            // z"w gives xy zw. There is no escape for a literal quote.
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any) words << word;
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    // The last word has no blank after it to close it. An unclosed quote ends here too, taking the
    // rest of the line as one word.
    if (any) words << word;
    return words;
}

// The folder chosen last while it still exists, else the user's documents folder, else home.
std::string FirstOutputFolder(const std::string &settingsPath)
{
    const std::string kept = settingsPath.empty() ? std::string() : ReadMediaOutputFolder(settingsPath);
    // A remembered folder that no longer exists is passed over for this window, but the settings
    // file is left as it is.
    if (!kept.empty() && DirectoryExists(kept)) return kept;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents.toStdString();
    return QDir::homePath().toStdString();
}

} // namespace

// Members are initialised in their declared order, so FSettingsPath has to stay declared before
// FOutputFolder, which is computed from it; the parameter settingsPath has already been moved from
// by then.
TExcelOutForm::TExcelOutForm(std::string mediaFolder, const TMediaSource &source, std::string companion,
                             std::string settingsPath, TDialogs &dialogs, QWidget *parent)
    : QDialog(parent), FMediaFolder(std::move(mediaFolder)), FSource(source), FCompanion(std::move(companion)),
      FSettingsPath(std::move(settingsPath)), FOutputFolder(FirstOutputFolder(FSettingsPath)), FDialogs(dialogs)
{
    setWindowTitle(QStringLiteral("媒体出力"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_EXCELOUTFORM"));
    BuildControls();
    int templates = 0;
    // From here on the tree items point into FNodes. Reassigning or resizing it, or a Children
    // list inside it, would leave them dangling unless the tree is rebuilt as well.
    FNodes = AddMediaNodes(FMediaFolder, templates);
    AddItems(nullptr, FNodes);
    FTrvMedias->expandAll();
    if (FTrvMedias->topLevelItemCount() > 0) FTrvMedias->setCurrentItem(FTrvMedias->topLevelItem(0));
    // With an empty tree no selection signal arrives, so this call shows the Media folder's own
    // preview and description and disables the output button.
    trvMediasClick();
}

// Creates the controls, lays them out and connects them. The widgets belong to the window through
// Qt parenthood, so the member pointers are not deleted by hand. FOutputFolder must already be
// set, as the folder label shows it.
void TExcelOutForm::BuildControls()
{
    resize(746, 532);
    auto *label = new QLabel(QStringLiteral("出力する媒体を選択してください。"), this);
    label->setObjectName(QStringLiteral("Label1"));
    FTrvMedias = new QTreeWidget(this);
    FTrvMedias->setObjectName(QStringLiteral("trvMedias"));
    FTrvMedias->setHeaderHidden(true);
    FTrvMedias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FImgPreview = new QLabel(this);
    FImgPreview->setObjectName(QStringLiteral("imgPreview"));
    FImgPreview->setFixedSize(PreviewWidth, PreviewHeight);
    FImgPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FMemReadme = new QPlainTextEdit(this);
    FMemReadme->setObjectName(QStringLiteral("memReadme"));
    FMemReadme->setReadOnly(true);
    FMemReadme->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = FMemReadme->palette();
    // The read-only text takes the window's background, so it does not look like an entry field.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    FMemReadme->setPalette(palette);
    FBtnOutput = new QPushButton(QStringLiteral("出力"), this);
    FBtnOutput->setObjectName(QStringLiteral("btnOutput"));
    FBtnClose = new QPushButton(QStringLiteral("閉じる"), this);
    FBtnClose->setObjectName(QStringLiteral("btnClose"));
    FLblFolder = new QLabel(this);
    FLblFolder->setObjectName(QStringLiteral("lblFolder"));
    FLblFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FLblFolder->setWordWrap(true);
    FBtnFolder = new QPushButton(QStringLiteral("保存先の変更..."), this);
    FBtnFolder->setObjectName(QStringLiteral("btnFolder"));
    FLblSaved = new QLabel(this);
    FLblSaved->setObjectName(QStringLiteral("lblSaved"));
    FLblSaved->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FLblSaved->setWordWrap(true);
    FLblFolder->setText(QStringLiteral("保存先: ") + ToUi(FOutputFolder));

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *right = new QVBoxLayout(panel);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(FImgPreview);
    right->addWidget(FMemReadme, 1);
    auto *folder = new QHBoxLayout;
    folder->addWidget(FLblFolder, 1);
    folder->addWidget(FBtnFolder);
    right->addLayout(folder);
    right->addWidget(FLblSaved);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FBtnOutput);
    buttons->addWidget(FBtnClose);
    right->addLayout(buttons);
    auto *columns = new QHBoxLayout;
    columns->addWidget(FTrvMedias, 1);
    columns->addWidget(panel);
    auto *all = new QVBoxLayout(this);
    all->addWidget(label);
    all->addLayout(columns, 1);

    // Handlers may report failure by throwing, and Qt does not support exceptions leaving a slot,
    // so these calls go through RunGuarded.
    connect(FTrvMedias, &QTreeWidget::currentItemChanged, this, [this] { RunGuarded(this, [this] { trvMediasClick(); }); });
    connect(FTrvMedias, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click reaches the tree whatever the button's state, so the condition that
        // disables the button is tested here as well.
        if (FBtnOutput->isEnabled()) RunGuarded(this, [this] { btnOutputClick(); });
    });
    connect(FBtnOutput, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnOutputClick(); }); });
    connect(FBtnFolder, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnFolderClick(); }); });
    connect(FBtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Adds one item per node and recurses into its children; a null parent makes top-level items. The
// nodes must be those kept in FNodes, not a temporary copy, because their addresses are stored.
void TExcelOutForm::AddItems(QTreeWidgetItem *parent, const std::vector<TMediaNode> &nodes)
{
    for (const TMediaNode &node : nodes) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTrvMedias);
        item->setText(0, ToUi(node.Name));
        // SelectedNode reads the value back as const void *, so the two types must stay the same.
        item->setData(0, NodeRole, QVariant::fromValue(static_cast<const void *>(&node)));
        AddItems(item, node.Children);
    }
}

const TMediaNode *TExcelOutForm::SelectedNode() const
{
    const QTreeWidgetItem *item = FTrvMedias->currentItem();
    return item ? static_cast<const TMediaNode *>(item->data(0, NodeRole).value<const void *>()) : nullptr;
}

bool TExcelOutForm::SelectNode(const std::string &name)
{
    const QList<QTreeWidgetItem *> found = FTrvMedias->findItems(ToUi(name), Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    // Changing the current item fires currentItemChanged, which refreshes the preview, the
    // description and the button.
    FTrvMedias->setCurrentItem(found.front());
    return true;
}

void TExcelOutForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the window on its parent. A parent at (100, 100) sized 1000 x 800 has its centre at
    // (599, 499); a 746 x 532 window has its own at (372, 265), so it moves to (227, 234).
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    trvMediasClick();   // files may have changed while the window was away
}

void TExcelOutForm::trvMediasClick()
{
    const TMediaNode *node = SelectedNode();
    const std::string path = node ? node->Path : FMediaFolder;
    // The template is looked up on disk at each refresh, so a node without one, or whose file has
    // gone, cannot be output.
    FBtnOutput->setEnabled(node && !node->Template.empty() && QFileInfo::exists(ToUi(node->Template)));
    ShowPreview(path);
    FMemReadme->setPlainText(ToUi(DescriptionText(path)));
}

void TExcelOutForm::ShowPreview(const std::string &path)
{
    const std::optional<std::string> file = PreviewFile(path);
    // The canvas starts blank and is set in every case, so a node without a picture clears the one
    // shown before.
    QPixmap canvas(PreviewWidth, PreviewHeight);
    canvas.fill(palette().color(QPalette::Window));
    if (file) {
        QImageReader reader(ToUi(*file));
        const QImage image = reader.read();
        // The painter ends with this block, before the canvas is handed to the label.
        QPainter painter(&canvas);
        if (image.isNull()) {
            // A damaged picture must not keep the window from opening: say so in its place.
            painter.drawText(canvas.rect().adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             QStringLiteral("プレビュー画像 (%1) を読み込めません。").arg(QFileInfo(ToUi(*file)).fileName()));
        } else {
            const TPreviewSize size = ScaledPreviewSize(image.width(), image.height(), PreviewWidth, PreviewHeight);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(0, 0, size.Width, size.Height), image);
        }
    }
    FImgPreview->setPixmap(canvas);
}

void TExcelOutForm::StartCompanion(const QString &workbook)
{
    QStringList words = SplitCommandLine(ToUi(FCompanion));
    if (words.isEmpty()) return;
    // The first word is the program and the workbook goes after the configured arguments: viewer
    // /r runs viewer with /r and the workbook's path. The media folder is the working directory.
    const QString program = words.takeFirst();
    words << workbook;
    // Started and left alone, as the companion is no part of this program.
    QProcess::startDetached(program, words, ToUi(FMediaFolder));
}

TFileChoice TExcelOutForm::OutputFolderChoice()
{
    TFileChoice choice;
    choice.Mode = TFileChoice::TMode::Folder;
    choice.Title = QStringLiteral("記入したブックの保存先");
    return choice;
}

void TExcelOutForm::btnFolderClick()
{
    const QString chosen = FDialogs.ChooseFile(this, OutputFolderChoice());
    // An empty answer means nothing was chosen, and the present folder stays.
    if (chosen.isEmpty()) return;
    FOutputFolder = chosen.toStdString();
    FLblFolder->setText(QStringLiteral("保存先: ") + chosen);
    if (!FSettingsPath.empty()) WriteMediaOutputFolder(FSettingsPath, FOutputFolder);
}

// Fills the selected node's template into a new workbook, shows where it was saved, starts the
// companion and then opens the workbook. Failures leave as exceptions.
void TExcelOutForm::btnOutputClick()
{
    const TMediaNode *node = SelectedNode();
    if (!node || node->Template.empty()) return;
    TWaitForm wait(this);
    wait.show();
    // OutputMedia runs on this same thread and the event loop stands still meanwhile, so the wait
    // window has to be painted before it starts.
    wait.repaint();
    QApplication::processEvents();
    // The folder may have been removed since it was chosen or read from the settings.
    if (!DirectoryExists(FOutputFolder))
        throw Exception("保存先のフォルダ " + FOutputFolder + " がありません。「保存先の変更...」で選び直してください。");
    const std::string output = HandoutOutputPath(FOutputFolder, node->Name, FSource.Interview.Name(),
                                                 QDate::currentDate().toString(Qt::ISODate).toStdString());
    TMediaRunResult result;
    try {
        result = OutputMedia(*node, FSource, BalanceXPng, output, [&wait](std::size_t done, std::size_t total) {
            // The maximum goes first because QProgressBar ignores a value outside its range: 150
            // of 300 would be dropped while the maximum was still 100.
            wait.prgBar()->setMaximum(static_cast<int>(total));
            wait.prgBar()->setValue(static_cast<int>(done));
            wait.prgBar()->show();
            wait.prgBar()->repaint();
        });
    } catch (...) {
        // The error goes on unchanged; FLastOutput and the saved label still describe the previous
        // run.
        wait.hide();
        throw;
    }
    // The wait window lives until the function returns, so it is hidden here to keep it from
    // staying up beside a later message.
    wait.hide();
    FLastOutput = ToUi(result.Output);
    // A command that failed leaves the cells before it filled: the workbook is kept, and said
    // to be only part of the hand-out.
    FLblSaved->setText((result.Error.empty() ? QStringLiteral("保存しました: ")
                                             : QStringLiteral("途中まで記入したブックを保存しました: ")) +
                       FLastOutput);
    // The companion also receives a partly filled workbook, since this comes before the error is
    // raised.
    StartCompanion(FLastOutput);
    // Raised after the path is recorded and shown; the throw also keeps a partial workbook from
    // being opened on the desktop.
    if (!result.Error.empty()) throw Exception(result.Error);
    if (!FDialogs.OpenDocument(FLastOutput))
        TMessageDisplay::Show(this, TMessageDisplay::TKind::Warning,
                              QStringLiteral("表計算ソフトでブックを開けませんでした。記入したブックはここにあります:\n") + FLastOutput);
}

} // namespace mirume
