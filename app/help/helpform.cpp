// own
#include "app/help/helpform.h"
#include "app/help/helpkeywords.h"

// Qt
#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace mirume {

namespace {

// The browser refuses to go to a page that is not there: without this, a missing file
// would leave an empty page and a history entry that leads nowhere.
class THelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    bool ShowingMessage() const { return FShowingMessage; }

    void ShowMissing(const QString &what)
    {
        FShowingMessage = true;
        setHtml(QStringLiteral("<html><body><h2>ヘルプページが見つかりません</h2>"
                               "<p>次のファイルを開けませんでした。</p><p><code>%1</code></p>"
                               "<p>ヘルプのファイルが正しくインストールされているか確認してください。</p>"
                               "</body></html>")
                    .arg(what.toHtmlEscaped()));
    }

protected:
    void doSetSource(const QUrl &target, QTextDocument::ResourceType type) override
    {
        if (!target.isLocalFile() && !target.isRelative()) {
            QDesktopServices::openUrl(target);
            return;
        }
        // Relative links count from the page shown, or from the help folder before the first
        // page; the history keeps absolute addresses so that every entry can be checked.
        QUrl url = target;
        if (url.isRelative()) {
            const QUrl base = source().isValid() && !source().isEmpty()
                                  ? source()
                                  : QUrl::fromLocalFile(searchPaths().value(0) + QLatin1Char('/'));
            url = base.resolved(url);
        }
        const QString path = url.toLocalFile();
        if (!QFileInfo(path).isFile()) {
            ShowMissing(path);
            return;
        }
        const bool replacesMessage = FShowingMessage;
        FShowingMessage = false;
        // The browser reloads only when the page changes, and a message leaves the page it
        // replaced as the current one: going back to that page has to force the reload.
        if (replacesMessage && url.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment)) {
            reload();
            if (url.hasFragment())
                scrollToAnchor(url.fragment());
            return;
        }
        QTextBrowser::doSetSource(url, type);
    }

private:
    bool FShowingMessage = false;
};

THelpBrowser *AsHelpBrowser(QTextBrowser *browser)
{
    return static_cast<THelpBrowser *>(browser);
}

} // namespace

THelpForm::THelpForm(const QString &helpFolder, QWidget *parent)
    : QWidget(parent, Qt::Window), FHelpFolder(QDir(helpFolder).absolutePath())
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("ヘルプ"));
    setAttribute(Qt::WA_QuitOnClose, false);
    BuildControls();
    // A reader closes help the way a dialog closes, without reaching for the mouse.
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(900, 640);
}

THelpForm::~THelpForm() = default;

void THelpForm::BuildControls()
{
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FBack = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("戻る"));
    FForward = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("進む"));
    FHome = toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("トップ"));
    FBack->setShortcut(QKeySequence::Back);
    FForward->setShortcut(QKeySequence::Forward);
    FBack->setEnabled(false);
    FForward->setEnabled(false);

    FContents = new QListWidget(this);
    FContents->setObjectName(QStringLiteral("lstContents"));
    for (const THelpTopic &topic : HelpTopics()) {
        auto *item = new QListWidgetItem(QString::fromUtf8(topic.Title.data(), qsizetype(topic.Title.size())));
        item->setData(Qt::UserRole, QString::fromUtf8(topic.Page.data(), qsizetype(topic.Page.size())));
        FContents->addItem(item);
    }

    FBrowser = new THelpBrowser(this);
    FBrowser->setObjectName(QStringLiteral("brwHelp"));
    FBrowser->setSearchPaths({FHelpFolder});
    FBrowser->setOpenLinks(true);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(FContents);
    splitter->addWidget(FBrowser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 680});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);

    connect(FBack, &QAction::triggered, FBrowser, &QTextBrowser::backward);
    connect(FForward, &QAction::triggered, FBrowser, &QTextBrowser::forward);
    connect(FHome, &QAction::triggered, this, &THelpForm::ShowHome);
    connect(FBrowser, &QTextBrowser::backwardAvailable, FBack, &QAction::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, FForward, &QAction::setEnabled);
    connect(FBrowser, &QTextBrowser::sourceChanged, this, &THelpForm::SyncContents);
    connect(FContents, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        ShowPage(item->data(Qt::UserRole).toString());
    });
    connect(FContents, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        ShowPage(item->data(Qt::UserRole).toString());
    });
}

QString THelpForm::CurrentPage() const
{
    if (AsHelpBrowser(FBrowser)->ShowingMessage())
        return {};
    const QUrl source = FBrowser->source();
    if (!source.isLocalFile())
        return {};
    const QFileInfo file(source.toLocalFile());
    if (file.absolutePath() != FHelpFolder)
        return file.absoluteFilePath();
    return file.fileName();
}

void THelpForm::ShowContext(int context)
{
    const THelpTopic *topic = HelpTopicOf(context);
    if (topic == nullptr) {
        AsHelpBrowser(FBrowser)->ShowMissing(QStringLiteral("コンテキスト番号 %1").arg(context));
        SyncContents();
        return;
    }
    ShowPage(QString::fromUtf8(topic->Page.data(), qsizetype(topic->Page.size())));
}

void THelpForm::ShowPage(const QString &fileName)
{
    const qsizetype hash = fileName.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(FHelpFolder + QLatin1Char('/') + fileName.left(hash));
    if (hash >= 0)
        url.setFragment(fileName.mid(hash + 1));
    FBrowser->setSource(url);
    // Showing the same page again does not change the source, yet a message shown before
    // may have to give way to the list's selection.
    SyncContents();
}

void THelpForm::ShowHome()
{
    ShowContext(DefaultHelpContext);
}

void THelpForm::SyncContents()
{
    const QString page = CurrentPage();
    const QSignalBlocker block(FContents);
    FContents->clearSelection();
    FContents->setCurrentItem(nullptr);
    for (int i = 0; i < FContents->count(); ++i) {
        if (FContents->item(i)->data(Qt::UserRole).toString() == page) {
            FContents->setCurrentRow(i);
            break;
        }
    }
}

} // namespace mirume
