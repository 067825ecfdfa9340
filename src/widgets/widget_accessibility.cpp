#include "widget_accessibility.h"

#include "hyper_label.h"
#include "outlook_bar.h"
#include "outlook_bar_header.h"
#include "outlook_button.h"

#include <QAccessibleWidget>

namespace {

class BarAccessible : public QAccessibleWidget {
public:
    explicit BarAccessible(TmxOutlookBar* bar)
        : QAccessibleWidget(bar, QAccessible::Grouping)
    {
    }

    // The headers in the order they stand in, which is not the order they were made in.
    int childCount() const override { return bar()->headerCount(); }

    QAccessibleInterface* child(int index) const override
    {
        TmxOutlookBarHeader* header = bar()->header(index);
        return header ? QAccessible::queryAccessibleInterface(header) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; child && i < bar()->headerCount(); ++i)
            if (bar()->header(i) == child->object())
                return i;
        return -1;
    }

private:
    TmxOutlookBar* bar() const { return static_cast<TmxOutlookBar*>(object()); }
};

class HeaderAccessible : public QAccessibleWidget {
public:
    explicit HeaderAccessible(TmxOutlookBarHeader* header)
        : QAccessibleWidget(header, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && header()->accessibleName().isEmpty())
            return header()->Caption();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = header()->isOpen();
        state.collapsed = !state.expanded;
        const auto* bar = qobject_cast<const TmxOutlookBar*>(header()->parentWidget());
        if (bar && bar->hasFocus() && bar->ActiveHeader() == header())
            state.focused = true;
        return state;
    }

    QAccessibleInterface* focusChild() const override
    {
        if (TOutlookButton* highlighted = header()->highlightedButton())
            return QAccessible::queryAccessibleInterface(highlighted);
        return QAccessibleWidget::focusChild();
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            header()->open();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    TmxOutlookBarHeader* header() const { return static_cast<TmxOutlookBarHeader*>(object()); }
};

class VersionButtonAccessible : public QAccessibleWidget {
public:
    explicit VersionButtonAccessible(TOutlookButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The keyboard reaches a version button through its header's highlight.
        state.focusable = true;
        state.focused = button()->isHighlighted();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            button()->click();
    }

private:
    TOutlookButton* button() const { return static_cast<TOutlookButton*>(object()); }
};

class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(THyperLabel* label)
        : QAccessibleWidget(label, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            emit label()->clicked();
    }

private:
    THyperLabel* label() const { return static_cast<THyperLabel*>(object()); }
};

QAccessibleInterface* interfaceFor(const QString& className, QObject* object)
{
    // Qt asks by each class name from the most derived up, so subclasses are served too.
    if (className == QLatin1String("TmxOutlookBarHeader"))
        return new HeaderAccessible(static_cast<TmxOutlookBarHeader*>(object));
    if (className == QLatin1String("TOutlookButton"))
        return new VersionButtonAccessible(static_cast<TOutlookButton*>(object));
    if (className == QLatin1String("TmxOutlookBar"))
        return new BarAccessible(static_cast<TmxOutlookBar*>(object));
    if (className == QLatin1String("THyperLabel"))
        return new LinkAccessible(static_cast<THyperLabel*>(object));
    return nullptr;
}

} // namespace

void InstallWidgetAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

// Qt passes a notice on only while an assistive tool listens, but makes the widget's
// interface first: asked only then, a run without a screen reader makes none.
void NotifyAccessible(QWidget* widget, QAccessible::Event type)
{
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
}

void NotifyExpandedChanged(QWidget* header)
{
    if (!header || !QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(header, changed);
    QAccessible::updateAccessibility(&event);
}
