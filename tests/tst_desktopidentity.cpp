// SPDX-License-Identifier: MIT
#include "fakes/scriptedprompts.h"
#include "fakes/testenv.h"
#include "gui/app/mainform.h"
#include "gui/app/startup.h"
#include "gui/dialogs/about.h"
#include "gui/dialogs/options.h"
#include "gui/toolchain/tooloutputwindow.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTest>

#include <algorithm>

// Checks that the icon and desktop file name set by setDesktopIdentity() reach the running
// program. QtTest calls the private slots in declaration order, so initTestCase() sets the
// identity once and the later slots read it from the application's global state. The icon is
// compared pixel by pixel with PNG files from the source tree, and the installed desktop entry is
// read as plain lines of text.
class TestDesktopIdentity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void iconHasEveryDrawnSize();
    void everyWindowCarriesTheIcon();
    void desktopEntryMatchesTheProgram();
};

namespace {

const QList<int> windowIconSizes = {16, 22, 24, 32, 48, 64, 128};

// A file that cannot be loaded gives a null image, and the conversion keeps it null;
// iconHasEveryDrawnSize() checks for that before comparing.
QImage drawnIcon(int size)
{
    return QImage(
               QStringLiteral(ZELMAR_SOURCE_DIR "/resources/desktop/png/zelmar-%1.png").arg(size))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Uses the same format as drawnIcon(), because QImage counts images of different formats as
// unequal.
QImage iconAt(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size))
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

void TestDesktopIdentity::initTestCase()
{
    // Without this check, an icon already present before the call could make the later slots pass.
    QVERIFY(QApplication::windowIcon().isNull());
    setDesktopIdentity();
}

void TestDesktopIdentity::iconHasEveryDrawnSize()
{
    const QIcon icon = QApplication::windowIcon();
    QList<int> sizes;
    for (const QSize &size : icon.availableSizes()) {
        QCOMPARE(size.width(), size.height());
        sizes.append(size.width());
    }
    // availableSizes() promises no order, while the expected list ascends. A missing, extra or
    // repeated size then fails the comparison.
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, windowIconSizes);
    // Each size is the drawing made for it, not another one scaled.
    for (int size : windowIconSizes) {
        const QImage drawn = drawnIcon(size);
        QVERIFY2(!drawn.isNull(), qPrintable(QString::number(size)));
        QCOMPARE(iconAt(icon, size), drawn);
    }
}

void TestDesktopIdentity::everyWindowCarriesTheIcon()
{
    TestFolder folder;
    ScriptedPrompts prompts;
    ZelmarWindows windows(prompts, {QStringLiteral("zelmar")});
    ToolOutputWindow output(windows.main.get());
    const QList<QWidget *> shown
        = {windows.main.get(), windows.about.get(), windows.options.get(), &output};
    for (QWidget *window : shown) {
        const QByteArray name = window->objectName().toUtf8();
        QVERIFY2(window->isWindow(), name.constData());
        QVERIFY2(iconAt(window->windowIcon(), 16) == drawnIcon(16), name.constData());
        QVERIFY2(iconAt(window->windowIcon(), 48) == drawnIcon(48), name.constData());
    }
}

void TestDesktopIdentity::desktopEntryMatchesTheProgram()
{
    // A desktop finds the entry of a running program by the name the program gives: the
    // entry the build installs must carry that name and the icon installed under it.
    const QString entryDir = QStringLiteral(ZELMAR_DESKTOP_ENTRY_DIR);
    if (entryDir.isEmpty())
        QSKIP("no desktop entry is installed on this platform");
    const QString name = QGuiApplication::desktopFileName();
    QCOMPARE(name, QStringLiteral("org.example.zelmar"));
    const QString path = entryDir + QLatin1Char('/') + name + QStringLiteral(".desktop");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(path));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Whole lines are compared, so a longer icon name that merely begins with this one does not
    // match.
    QVERIFY(lines.contains(QStringLiteral("Icon=") + name));
    QVERIFY(lines.contains(QStringLiteral("Exec=zelmar %f")));
}

QTEST_MAIN(TestDesktopIdentity)
#include "tst_desktopidentity.moc"
