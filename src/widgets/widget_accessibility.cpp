/*
 * Gives screen readers a view of the program's own widgets through Qt's accessibility framework. A
 * factory matches the class name Qt passes in and wraps the widget in an adapter, which reads the
 * captions, open state and highlight from the live widget whenever it is asked and keeps no copy.
 * A shared base class turns a caption into the accessible name and a press into an action; the
 * header, button and link adapters supply both. The two notify functions push changes the other
 * way, from widget to screen reader.
 */
#include "widgets/widget_accessibility.h"

#include "widgets/hyper_label.h"
#include "widgets/outlook_bar.h"
#include "widgets/outlook_bar_header.h"
#include "widgets/outlook_button.h"

#include <QAccessibleWidget>

namespace {

class BarAccessible : public QAccessibleWidget {
public:
    explicit BarAccessible(TmxOutlookBar* bar) : QAccessibleWidget(bar, QAccessible::Grouping) {}

    // The headers in the order they stand in, which is not the order they were made in.
    int childCount() const override { return bar()->headerCount(); }

    QAccessibleInterface* child(int index) const override
    {
        // An index for which the bar gives no header yields null, which tells Qt there is no such
        // child.
        TmxOutlookBarHeader* header = bar()->header(index);
        return header ? QAccessible::queryAccessibleInterface(header) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The null test sits in the loop condition, so a null child skips the loop and ends at -1,
        // as does an object that is none of the bar's headers.
        for (int i = 0; child && i < bar()->headerCount(); ++i)
            if (bar()->header(i) == child->object())
                return i;
        return -1;
    }

private:
    // The cast holds because the constructor accepts nothing but a TmxOutlookBar.
    TmxOutlookBar* bar() const { return static_cast<TmxOutlookBar*>(object()); }
};

// One of our controls as a screen reader sees it: named by the caption it shows, unless it
// is given a name of its own, and pressed as a click presses it.
class ControlAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QString text(QAccessible::Text kind) const override
    {
        // A name set on the widget wins; the caption stands in only while that name is empty.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return caption();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        // Press comes first in the list; Qt's own actions for the widget, such as taking the
        // focus, follow it.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            press();
        else
            QAccessibleWidget::doAction(action);
    }

protected:
    // Called on each request for a name, so a widget that changes its text needs no update here.
    virtual QString caption() const = 0;
    virtual void press() = 0;
};

class HeaderAccessible : public ControlAccessible {
public:
    explicit HeaderAccessible(TmxOutlookBarHeader* header) : ControlAccessible(header, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = ControlAccessible::state();
        state.expandable = true;
        state.expanded = header()->isOpen();
        // Derived from expanded so that exactly one of the two is set: an open header gives
        // expanded 1 and collapsed 0.
        state.collapsed = !state.expanded;
        // Null when the parent is not a bar; the header then keeps just the focus Qt itself
        // reports. This test adds focus and never takes it away.
        const auto* bar = qobject_cast<const TmxOutlookBar*>(header()->parentWidget());
        if (bar && bar->hasFocus() && bar->ActiveHeader() == header())
            state.focused = true;
        return state;
    }

    QAccessibleInterface* focusChild() const override
    {
        if (TOutlookButton* highlighted = header()->highlightedButton())
            return QAccessible::queryAccessibleInterface(highlighted);
        return ControlAccessible::focusChild();
    }

protected:
    QString caption() const override { return header()->Caption(); }
    void press() override { header()->open(); }

private:
    TmxOutlookBarHeader* header() const { return static_cast<TmxOutlookBarHeader*>(object()); }
};

class VersionButtonAccessible : public ControlAccessible {
public:
    explicit VersionButtonAccessible(TOutlookButton* button) : ControlAccessible(button, QAccessible::Button)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = ControlAccessible::state();
        // The keyboard reaches a version button through its header's highlight.
        state.focusable = true;
        // Overwrites what Qt reported instead of adding to it: the highlight alone decides.
        state.focused = button()->isHighlighted();
        state.pressed = button()->isDown();
        return state;
    }

protected:
    QString caption() const override { return button()->text(); }
    void press() override { button()->click(); }

private:
    TOutlookButton* button() const { return static_cast<TOutlookButton*>(object()); }
};

class LinkAccessible : public ControlAccessible {
public:
    explicit LinkAccessible(THyperLabel* label) : ControlAccessible(label, QAccessible::Link) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = ControlAccessible::state();
        state.linked = true;
        return state;
    }

protected:
    QString caption() const override { return label()->text(); }
    // Signals are public in Qt, so emitting from here runs whatever is connected without making up
    // a mouse event.
    void press() override { emit label()->clicked(); }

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
    // Null means this factory does not serve the class, and Qt goes on looking elsewhere.
    return nullptr;
}

} // namespace

void InstallWidgetAccessibility()
{
    // A function-local static is initialised on the first call only, so its lambda runs once
    // however many widgets call this. The returned true merely gives the static something to hold.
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
    // In this event the bits mark which states changed, not their new values. Both flip together,
    // and the listener reads the new values from HeaderAccessible::state.
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(header, changed);
    QAccessible::updateAccessibility(&event);
}
