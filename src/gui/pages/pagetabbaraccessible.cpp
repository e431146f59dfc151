// SPDX-License-Identifier: MIT
#include "pagetabbaraccessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QMap>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

namespace {

/// The dynamic property that marks a tab bar for this interface.
constexpr char Marker[] = "zelmarPageTabBar";

/// A tab caption as a screen reader should say it: the mnemonic marks taken out.
QString withoutMnemonics(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The step over "&" happens before the append, so the character after it is copied
        // whatever it is: "R&un" gives "Run", and in "A&&B" the second "&" is the one kept, giving
        // "A&B". A lone "&" at the very end has nothing after it and stays.
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i; // "&&" stands for one ampersand, "&x" for x
        out += caption.at(i);
    }
    return out;
}

/// One tab of the bar. It has no object of its own; the bar's interface owns it.
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PageTabAccessible(QTabBar *bar, int index)
        : m_bar(bar)
        , m_index(index)
    {}

    int index() const { return m_index; }

    // The index is fixed at construction and names a position, not a particular tab. When the bar
    // shrinks to `m_index` tabs or fewer, or is destroyed and the QPointer clears, the interface
    // stays allocated but reports itself invalid.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_bar.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            // A name set for accessibility wins and is passed on as it is; only the visible
            // caption has its mnemonic marks removed.
            const QString name = m_bar->accessibleTabName(m_index);
            return name.isEmpty() ? withoutMnemonics(m_bar->tabText(m_index)) : name;
        }
        case QAccessible::Description:
            return m_bar->tabToolTip(m_index);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isShown())
            return {};
        const QRect tab = m_bar->tabRect(m_index);
        // tabRect() is in the bar's own coordinates, while accessibility clients expect screen
        // coordinates.
        return QRect(m_bar->mapToGlobal(tab.topLeft()), tab.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Starts from the bar's state, so what holds for the whole bar, such as being disabled,
        // carries over to its tabs.
        s = parent()->state();
        if (!m_bar->isTabVisible(m_index))
            s.invisible = true;
        if (!m_bar->isTabEnabled(m_index))
            s.disabled = true;
        s.selectable = isPressable();
        // Assigned rather than only raised: the flag copied from a focused bar would otherwise
        // mark every tab as focused.
        s.focused = m_index == m_bar->currentIndex();
        s.selected = s.focused;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: with two base classes the action part lies at another address than the
        // object, and the caller gets only a bare pointer.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override
    {
        return isPressable() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &actionName) override
    {
        // Checked again here, since a client may hold an action name it read before the tab was
        // hidden or disabled.
        if (actionName == pressAction() && isPressable())
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    bool isShown() const { return isValid() && m_bar->isTabVisible(m_index); }
    bool isPressable() const { return isShown() && m_bar->isTabEnabled(m_index); }

    QPointer<QTabBar> m_bar;
    int m_index;
};

/// The bar: its tabs first, then its scroll buttons, as Qt's own interface orders them.
class PageTabBarAccessible : public QAccessibleWidget
{
public:
    explicit PageTabBarAccessible(QTabBar *bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList)
    {}
    ~PageTabBarAccessible() override
    {
        // The tabs have no QObject whose destruction would make Qt drop their interfaces, so they
        // are deleted here by id.
        for (QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return tabBar()->count() + int(scrollButtons().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const int tabs = tabBar()->count();
        if (index < 0)
            return nullptr;
        // Indexes past the tabs go on into the buttons: with 5 tabs and 2 buttons, index 6 is
        // buttons.at(1) and index 7 gives null.
        if (index >= tabs) {
            const QList<QToolButton *> buttons = scrollButtons();
            return index - tabs < buttons.size()
                       ? QAccessible::queryAccessibleInterface(buttons.at(index - tabs))
                       : nullptr;
        }
        // Zero is never a registered id, so the map's default value means that no interface has
        // been made for this index yet.
        if (const QAccessible::Id id = m_tabs.value(index))
            return QAccessible::accessibleInterface(id);
        auto *tab = new PageTabAccessible(tabBar(), index);
        // Registration hands the object to Qt's accessibility cache; the map keeps only the id,
        // and later calls return the same interface.
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // Both tests are needed before the cast: a tab role under this very parent can only be an
        // object made by child().
        if (child->role() == QAccessible::PageTab && child->parent() == this)
            return static_cast<const PageTabAccessible *>(child)->index();
        const int button
            = int(scrollButtons().indexOf(qobject_cast<QToolButton *>(child->object())));
        return button < 0 ? -1 : tabBar()->count() + button;
    }

    QAccessibleInterface *focusChild() const override
    {
        const int current = tabBar()->currentIndex();
        return current < 0 ? nullptr : child(current);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const int current = tabBar()->currentIndex();
        return current < 0 ? QString() : child(current)->text(QAccessible::Name);
    }

private:
    QTabBar *tabBar() const { return static_cast<QTabBar *>(widget()); }
    QList<QToolButton *> scrollButtons() const
    {
        return tabBar()->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
    }

    // Filled on demand by the const child(), hence mutable.
    mutable QMap<int, QAccessible::Id> m_tabs;
};

QAccessibleInterface *pageTabBarFactory(const QString &className, QObject *object)
{
    // Returning null leaves unmarked tab bars to Qt's own interface.
    if (className != QLatin1String("QTabBar") || !object || !object->property(Marker).toBool())
        return nullptr;
    auto *bar = qobject_cast<QTabBar *>(object);
    return bar ? new PageTabBarAccessible(bar) : nullptr;
}

} // namespace

void usePageTabBarAccessible(QTabBar *bar)
{
    // The factory serves the whole program, so it is installed once, on the first call; the
    // property set below then selects each bar.
    static const bool installed = [] {
        QAccessible::installFactory(pageTabBarFactory);
        return true;
    }();
    Q_UNUSED(installed);
    bar->setProperty(Marker, true);
}
