// SPDX-License-Identifier: MIT
#include "startup.h"

#include "core/platform/processsignals.h"
#include "core/platform/singleinstance.h"
#include "core/platform/terminationsignals.h"
#include "core/shell/shellrules.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/dialogs/about.h"
#include "gui/dialogs/options.h"
#include "gui/platform/commandguard.h"
#include "gui/platform/instancechannel.h"
#include "gui/platform/qtprompts.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include <cstdio>

ZelmarWindows::ZelmarWindows(Prompts &prompts, const QStringList &arguments)
{
    main = std::make_unique<TMainForm>(prompts, arguments);
    MainForm = main.get();
    about = std::make_unique<TfrmAbout>();
    frmAbout = about.get();
    options
        = std::make_unique<TfrmOptions>(CommandGuard(prompts, ApplicationTitle), processValues());
    frmOptions = options.get();
    main->setDialogs(about.get(), options.get());
}

ZelmarWindows::~ZelmarWindows()
{
    main->setDialogs(nullptr, nullptr);
    frmOptions = nullptr;
    options.reset();
    frmAbout = nullptr;
    about.reset();
    MainForm = nullptr;
    main.reset();
}

void setDesktopIdentity()
{
    // One PNG per drawn size; each file's own size says which one it is.
    QIcon icon;
    const QDir sizes(QStringLiteral(":/app"));
    for (const QString &name : sizes.entryList(QDir::Files))
        icon.addFile(sizes.filePath(name));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELMAR_APP_ID));
}

void prepareApplication()
{
    QCoreApplication::setApplicationName(ApplicationTitle);
    ApplicationHelpFile = QStringLiteral("Zelmar.hlp");
    installQtRussianTranslations();
}

namespace {

/// `zelmar --help` and `zelmar --version`: answered on standard output before any window (or
/// display) is needed. Anything else, a file named "--help" too when given as "./--help", is a
/// file to open.
bool answerCommandLineQuestion(int argc, char **argv)
{
    if (argc != 2)
        return false;
    const QByteArray asked(argv[1]);
    if (asked == "--version") {
        std::fputs("Zelmar " ZELMAR_VERSION "\n", stdout);
        return true;
    }
    if (asked != "--help")
        return false;
    const QString help = QStringLiteral(
        "Использование: zelmar [ФАЙЛ]\n"
        "Оболочка для изучающих ассемблер x86: исходные тексты на двенадцати страницах\n"
        "редактора, трансляция TASM, компоновка TLINK, запуск программы или отладчика.\n"
        "ФАЙЛ открывается на странице 1, его папка становится рабочей. Если Zelmar уже\n"
        "запущен, файл открывается в запущенной копии.\n\n"
        "  --help     показать эту справку и выйти\n"
        "  --version  показать версию и выйти\n\n"
        "Usage: zelmar [FILE]\n"
        "Opens FILE in page 1 and makes its folder the working folder; when Zelmar is\n"
        "already running, the running copy opens it.\n");
    std::fputs(help.toLocal8Bit().constData(), stdout);
    return true;
}

} // namespace

int runZelmar(int argc, char **argv)
{
    keepRunningAtFileSizeLimit();
    if (answerCommandLineQuestion(argc, argv))
        return 0;
    QApplication app(argc, argv);

    SingleInstance instance;
    const QString lockFolder = SingleInstance::defaultLockFolder();
    if (!instance.tryAcquire()) {
        // One copy runs: it gets the file named here, or comes to the front.
        const QString file = paramFileName(QCoreApplication::arguments());
        const InstanceChannel::Request request
            = file.isEmpty() ? InstanceChannel::Request{QStringLiteral("raise")}
                             : InstanceChannel::Request{QStringLiteral("open"),
                                                        QDir::current().absoluteFilePath(file)};
        InstanceChannel::send(lockFolder, request);
        return 0;
    }
    InstanceChannel channel;
    channel.listen(lockFolder);

    prepareApplication();
    setDesktopIdentity();
    // A tool run under way when the program is told to end is stopped and cleaned up first.
    TerminationSignals::instance().install();

    QtPrompts prompts;
    CommandGuard(prompts, ApplicationTitle).run([&] {
        ZelmarWindows windows(prompts, QCoreApplication::arguments());
        QObject::connect(windows.main.get(), &TMainForm::terminateRequested, &app, [] {
            QCoreApplication::exit(0);
        });
        QObject::connect(&channel,
                         &InstanceChannel::requestReceived,
                         windows.main.get(),
                         &TMainForm::secondCopyRequest);
        windows.main->show();
        // Once the window is up: the tools a course put in its usual place, when none is set.
        QTimer::singleShot(0, windows.main.get(), &TMainForm::offerCourseTools);
        QApplication::exec();
    });
    return 0;
}
