// SPDX-License-Identifier: MIT
#include "startup.h"

#include "core/platform/singleinstance.h"
#include "core/platform/terminationsignals.h"
#include "gui/app/globals.h"
#include "gui/app/mainform.h"
#include "gui/dialogs/about.h"
#include "gui/dialogs/options.h"
#include "gui/platform/commandguard.h"
#include "gui/platform/qtprompts.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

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

int runZelmar(int argc, char **argv)
{
    QApplication app(argc, argv);

    SingleInstance instance;
    if (!instance.tryAcquire())
        return 0;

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
        windows.main->show();
        QApplication::exec();
    });
    return 0;
}
