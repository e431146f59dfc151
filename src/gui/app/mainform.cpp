// SPDX-License-Identifier: MIT
#include "mainform.h"

#include "core/shell/shellrules.h"
#include "gui/pages/memoedit.h"
#include "gui/pages/memotext.h"
#include "gui/pages/pagetabbaraccessible.h"
#include "gui/platform/commandguard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

TMainForm::TMainForm(Prompts &prompts, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , m_prompts(prompts)
    , m_arguments(arguments)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Zelmar"));
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);

    FontDialog1.Font = QFont(QStringLiteral("Fixedsys"));
    FontDialog1.Font.setPixelSize(13);
    FontDialog1.Font.setStyleHint(QFont::TypeWriter);

    OpenDialog1.filter = QStringLiteral("Исходники на ассемблере|*.asm|Все файлы|*.*");
    OpenDialog1.defaultExt = QStringLiteral("asm");
    SaveDialog1.filter = QStringLiteral("Исходник на ассемблере|*.asm|Все файлы|*.*");
    SaveDialog1.defaultExt = QStringLiteral("asm");
    SaveDialog1.overwritePrompt = true;

    createControls();
    createMenus();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);

    // The design size is the minimum size.
    setOuterSize(MinOuterWidth, MinOuterHeight);

    runGuarded(m_prompts, [this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

void TMainForm::createControls()
{
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("ClientArea"));
    m_central->setMinimumSize(MinOuterWidth - OuterExtraWidth, MinOuterHeight - OuterExtraHeight);
    m_central->installEventFilter(this);
    setCentralWidget(m_central);

    const MainLayout layout = mainLayout(MinOuterWidth, MinOuterHeight);

    PageControl1 = new QTabWidget(m_central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(layout.pageControl);
    PageControl1->setContextMenuPolicy(Qt::CustomContextMenu);
    PageControl1->setUsesScrollButtons(true);
    usePageTabBarAccessible(PageControl1->tabBar());

    for (int k = 1; k <= SlotCount; ++k) {
        auto *sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("tsEdit_%1").arg(k));
        auto *memo = new MemoEdit(sheet);
        memo->setObjectName(QStringLiteral("Memo%1").arg(k));
        memo->setGeometry(layout.memo);
        setMemoFont(memo, FontDialog1.Font);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setTabChangesFocus(false);
        memo->setContextMenuPolicy(Qt::CustomContextMenu);
        memo->installEventFilter(this);
        memo->viewport()->installEventFilter(this);
        PageControl1->addTab(sheet, defaultPageCaption(k));
        Sheets[k - 1] = sheet;
        Memos[k - 1] = memo;
        setShown(k - 1, k == 1);
    }
    PageControl1->setCurrentIndex(0);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TMainForm::pageControlCurrentChanged);

    // Printing lays the text out through this hidden, read-only plain-text editor.
    RichEdit1 = new QTextEdit(Sheets[0]);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(400, 8, 25, 25);
    RichEdit1->setReadOnly(true);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setFocusPolicy(Qt::NoFocus);
    RichEdit1->hide();

    auto makePanel = [this](const char *name, const QRect &place, const QString &caption) {
        auto *panel = new QLabel(caption, m_central);
        panel->setObjectName(QLatin1String(name));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignCenter);
        panel->setGeometry(place);
        return panel;
    };
    Panel1 = makePanel("Panel1", layout.panel1, QStringLiteral("1"));
    Panel2 = makePanel("Panel2", layout.panel2, QStringLiteral("1"));

    auto makeButton = [this](const char *name, const QRect &place, const QString &caption,
                             const QString &icon) {
        auto *button = new QPushButton(QIcon(icon), caption, m_central);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(place);
        return button;
    };
    BitBtn3 = makeButton("BitBtn3", layout.bitBtn3, QStringLiteral("Транслятор"),
                         QStringLiteral(":/icons/button-assemble.svg"));
    BitBtn4 = makeButton("BitBtn4", layout.bitBtn4, QStringLiteral("Компоновщик"),
                         QStringLiteral(":/icons/button-link.svg"));
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        runGuarded(m_prompts, [this] { BitBtn3Click(); });
    });
    connect(BitBtn4, &QPushButton::clicked, this, [this] {
        runGuarded(m_prompts, [this] { BitBtn4Click(); });
    });

    Panel3 = makePanel("Panel3", layout.panel3, QString());

    setTabOrder(PageControl1, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
}

int TMainForm::activeIndex() const
{
    return PageControl1->currentIndex();
}

QPlainTextEdit *TMainForm::activeMemo() const
{
    return Memos[activeIndex()];
}

bool TMainForm::isModified(int index) const
{
    return Memos[index]->document()->isModified();
}

void TMainForm::setModified(int index, bool modified)
{
    Memos[index]->document()->setModified(modified);
}

bool TMainForm::isShown(int index) const
{
    return PageControl1->isTabVisible(index);
}

void TMainForm::setShown(int index, bool shown)
{
    // Qt's tab bar steps over disabled tabs only: Ctrl+Tab, the wheel and the arrow keys of a
    // focused tab bar would otherwise select a hidden one.
    PageControl1->setTabEnabled(index, shown);
    PageControl1->setTabVisible(index, shown);
}

void TMainForm::setPageCaption(int index, const QString &caption)
{
    PageControl1->setTabText(index, caption);
}

QString TMainForm::pageCaption(int index) const
{
    return PageControl1->tabText(index);
}

void TMainForm::setActivePage(int index)
{
    const bool wasChanging = m_programChangesPage;
    m_programChangesPage = true;
    PageControl1->setCurrentIndex(index);
    m_programChangesPage = wasChanging;
}

void TMainForm::pageControlCurrentChanged(int index)
{
    if (index >= 0 && !isShown(index)) {
        // A hidden slot is never current: whatever selected it, the shown page that was current
        // stays so.
        int back = isShown(m_shownCurrent) ? m_shownCurrent : -1;
        for (int i = 0; i < SlotCount && back < 0; ++i) {
            if (isShown(i))
                back = i;
        }
        setActivePage(back);
        return;
    }
    if (index >= 0)
        m_shownCurrent = index;
    if (index == 0)
        tsEdit_1Show();
    if (!m_programChangesPage && index >= 0)
        runGuarded(m_prompts, [this] { PageControl1Change(); });
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_central && event->type() == QEvent::Resize) {
        FormResize();
        return false;
    }
    for (QPlainTextEdit *memo : Memos) {
        if (watched == memo || (memo && watched == memo->viewport())) {
            bool consumed = false;
            runGuarded(m_prompts, [&] { consumed = memoEvent(memo, event); });
            return consumed;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
