// SPDX-License-Identifier: MIT
#include "app/mainform.h"
#include "app/startup.h"
#include "build/outputwindow.h"
#include "dialogs/about.h"
#include "dialogs/options.h"
#include "fakes/scriptedprompts.h"
#include "fakes/testenv.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <memory>

class TestDesktopIdentity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void iconHasEveryDrawnSize();
    void everyWindowCarriesTheIcon();
};

namespace {

const QList<int> windowIconSizes = {16, 22, 24, 32, 48, 64, 128};

QImage drawnIcon(int size)
{
    return QImage(
               QStringLiteral(ZELMAR_SOURCE_DIR "/resources/desktop/png/zelmar-%1.png").arg(size))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage iconAt(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size))
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

void TestDesktopIdentity::initTestCase()
{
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

QTEST_MAIN(TestDesktopIdentity)
#include "tst_desktopidentity.moc"
