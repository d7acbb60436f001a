// Printing through a real CUPS queue: the test starts its own cupsd (configuration, spool and a
// local socket in a temporary folder) with a cups-pdf queue, prints the result sheet from the
// preview with two copies, and reads the PDF the queue made back with pdftotext. Where cupsd or
// the queue cannot be set up here, the test says why and is skipped.

// own
#include "app/mainform.h"
#include "app/sheetpreview.h"
#include "app/startup.h"

// lower layers
#include "diagnosis/forms/resultdayform.h"
#include "report/preview/pxspreviewform.h"
#include "report/preview/pxspreviewmodel.h"
#include "sheet/resultsheetday.h"
#include "testsupport/scripteddialogs.h"
#include "ui/controls/messagedisplay.h"

// Qt
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// std
#include <pwd.h>
#include <unistd.h>

using namespace mirume;

namespace {

constexpr const char *Queue = "mirume_pdf";
constexpr const char *Backend = "/usr/lib/cups/backend/cups-pdf";
constexpr const char *Ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

bool WriteText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// A cupsd of our own. Why it could not start is in Failure(); empty when it runs.
class TCupsServer
{
public:
    TCupsServer()
    {
        FFailure = Start();
        if (!FFailure.isEmpty()) Stop();
    }
    ~TCupsServer() { Stop(); }

    const QString &Failure() const { return FFailure; }
    QString Socket() const { return FDir.filePath(QStringLiteral("cups.sock")); }
    // Where cups-pdf puts the jobs of this user: the PDF folder of the home the password
    // database gives, as its configuration (always the system's) says ("Out ${HOME}/PDF").
    static QString OutputFolder()
    {
        const passwd *user = ::getpwuid(::geteuid());
        return user ? QString::fromLocal8Bit(user->pw_dir) + QStringLiteral("/PDF") : QString();
    }
    // The file the server's first job becomes there. cups-pdf names it after the job's number,
    // which every new server would start at 1; this one starts at a number of its own, so two
    // runs at once (or a file left by an earlier one) are never taken for this run's job.
    QString FirstJobSuffix() const { return QStringLiteral("-job_%1.pdf").arg(FFirstJob); }

private:
    QString Start()
    {
        const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
        for (const QString &needed : {cupsd, QString::fromLatin1(Backend), QString::fromLatin1(Ppd)})
            if (!QFileInfo::exists(needed)) return needed + QStringLiteral(" is not installed (tools/setup.sh installs cups and printer-driver-cups-pdf)");
        if (QStandardPaths::findExecutable(QStringLiteral("lpadmin")).isEmpty()) return QStringLiteral("lpadmin is not installed");
        // cupsd starts the backend as root only when it runs as root itself; cups-pdf refuses
        // to run as anyone else.
        if (::geteuid() != 0) return QStringLiteral("cups-pdf runs only under a cupsd started as root, and this test does not run as root");
        if (!FDir.isValid()) return QStringLiteral("no temporary folder");
        // The filters run as lp and must reach the spool through the folder.
        QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
        for (const char *sub : {"spool", "tmp", "cache", "state", "log", "ppd"})
            if (!QDir(FDir.path()).mkpath(QString::fromLatin1(sub))) return QStringLiteral("cannot make the server's folders");
        QFile::setPermissions(FDir.filePath(QStringLiteral("tmp")), QFileDevice::Permissions(0x7777));
        const QString root = FDir.path();
        if (!WriteText(FDir.filePath(QStringLiteral("cupsd.conf")),
                       QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                      "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                      "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                           .arg(Socket()))
            || !WriteText(FDir.filePath(QStringLiteral("cups-files.conf")),
                          QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                                         "StateDir %1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                         "PageLog %1/log/page_log\nSandboxing Relaxed\nUser lp\nGroup lp\nSystemGroup root\n")
                              .arg(root)))
            return QStringLiteral("cannot write the server's configuration");
        FFirstJob = QRandomGenerator::global()->bounded(100000, 1000000);
        if (!WriteText(FDir.filePath(QStringLiteral("cache/job.cache")),
                       QStringLiteral("# Job cache file for CUPS\nNextJobId %1\n").arg(FFirstJob)))
            return QStringLiteral("cannot write the server's job cache");
        FServer.setProcessChannelMode(QProcess::MergedChannels);
        FServer.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), FDir.filePath(QStringLiteral("cupsd.conf")),
                              QStringLiteral("-s"), FDir.filePath(QStringLiteral("cups-files.conf"))});
        if (!FServer.waitForStarted(10000)) return QStringLiteral("cupsd does not start: ") + FServer.errorString();
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(Socket())) {
            if (FServer.state() != QProcess::Running || waited.elapsed() > 15000)
                return QStringLiteral("cupsd did not open its socket: ") + QString::fromLocal8Bit(FServer.readAll()) + ErrorLog();
            QThread::msleep(50);
        }
        qputenv("CUPS_SERVER", Socket().toLocal8Bit());
        // pdftocairo makes the PostScript the queue's Ghostscript turns back into a PDF whose
        // text can still be read; the default renderer leaves only outlines.
        QProcess admin;
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QString::fromLatin1(Queue), QStringLiteral("-E"),
                                                QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                                                QString::fromLatin1(Ppd), QStringLiteral("-o"),
                                                QStringLiteral("pdftops-renderer-default=pdftocairo")});
        if (!admin.waitForFinished(30000) || admin.exitCode() != 0)
            return QStringLiteral("lpadmin could not add the queue: ") + QString::fromLocal8Bit(admin.readAll()) + ErrorLog();
        return {};
    }

    QString ErrorLog() const
    {
        QFile log(FDir.filePath(QStringLiteral("log/error_log")));
        return log.open(QIODevice::ReadOnly) ? QStringLiteral("\n") + QString::fromLocal8Bit(log.readAll().right(2000)) : QString();
    }

    void Stop()
    {
        if (FServer.state() == QProcess::NotRunning) return;
        FServer.terminate();
        if (!FServer.waitForFinished(10000)) FServer.kill();
        FServer.waitForFinished(5000);
    }

    QTemporaryDir FDir;
    QProcess FServer;
    int FFirstJob = 1;
    QString FFailure;
};

TCupsServer *Server = nullptr;

QString PdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TstCupsPrint : public QObject
{
    Q_OBJECT

private slots:
    void theResultSheetPrintsTwoCopiesThroughARealQueue()
    {
        if (!Server->Failure().isEmpty()) QSKIP(qPrintable(Server->Failure()));
        QTemporaryDir dir;
        QStringList messages;
        TMessageDisplay::SetHandler([&](QWidget *, TMessageDisplay::TKind, const QString &text) { messages << text; });
        test::TScriptedDialogs dialogs;
        std::unique_ptr<TStartedWindows> started = CreateWindows(dir.filePath(QStringLiteral("data")).toStdString(), dialogs);
        QVERIFY(started);
        started->MainForm->OpenWorkFile(QStringLiteral(SAMPLES_DIR "/sample_woman40.mls"));
        TResultDayForm *screen = started->MainForm->CreateResultScreen();
        QVERIFY(screen);
        const std::unique_ptr<TResultSheetDay> sheet = BuildScreenSheet(*screen, started->MainForm->Model());
        QCOMPARE(sheet->PageCount(), 1);

        const QDir out(TCupsServer::OutputFolder());
        TPXSPreviewForm preview(dialogs);
        preview.SetReportSet(*sheet);
        TPrintRequest request;
        request.PrinterName = Queue;
        request.Copies = 2;
        preview.Model().Print(request);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));

        // The queue converts the job and writes it when the backend has finished, possibly under
        // a passing name first: look again each time and keep the text of the first whole file,
        // so the file is read once it is complete and never again.
        QString made, text;
        QElapsedTimer waited;
        waited.start();
        while (text.count(QLatin1Char('\f')) != 2 && waited.elapsed() < 120000) {
            for (const QString &name : out.entryList({QStringLiteral("*") + Server->FirstJobSuffix()}, QDir::Files)) {
                made = out.filePath(name);
                text = PdfText(made);
                if (text.count(QLatin1Char('\f')) == 2)
                    break;
            }
            QThread::msleep(200);
        }
        QVERIFY2(!made.isEmpty(), qPrintable(QStringLiteral("no PDF from the queue in ") + out.path()));
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QFile::remove(made);
        QCOMPARE(pages.size(), 2);
        for (const QString &page : pages) {
            QVERIFY2(page.contains(QStringLiteral("見本 花子 様")), qPrintable(page.left(300)));
            QVERIFY(page.contains(QStringLiteral("ビタミンB1")));
            QVERIFY(page.contains(QStringLiteral("1～2皿")));
        }
    }
};

int main(int argc, char **argv)
{
    // The server comes first: the printing library reads CUPS_SERVER once, at its first use.
    TCupsServer server;
    Server = &server;
    QApplication app(argc, argv);
    TstCupsPrint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cupsprint.moc"
