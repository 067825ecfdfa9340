#pragma once

#include "widgets/focus_mark.h"
#include "widgets/outlook_button.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class ScrollArrowButton;
class TmxOutlookBar;

// One section of the side bar: a title button and, while open, a body that
// lists its version buttons in the order they were added, with arrows to
// scroll them when they do not fit.
//
// Keys, while the header has the focus: Up and Down move a highlight (the
// pointer's raised look) through its version buttons, scrolling the body so
// that the highlighted one is wholly in sight; Enter or Space clicks it. A
// closed header opens at any of these keys first, as a click on its title
// would open it. The highlight goes when the focus does.
//
// Its title shows the classic dotted focus mark while the keys from the
// keyboard work on it: it has the focus by Tab, or it is the open header of a
// bar that has.
class TmxOutlookBarHeader : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int HeaderIndex READ HeaderIndex WRITE setHeaderIndex)
    Q_PROPERTY(bool AutoSort READ AutoSort WRITE setAutoSort)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(int ScrollPosition READ ScrollPosition WRITE setScrollPosition)

public:
    explicit TmxOutlookBarHeader(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // Display position in the bar, 0 at the top.
    int HeaderIndex() const { return m_headerIndex; }
    void setHeaderIndex(int index);
    // While on, the buttons are laid out anew whenever one of them is resized or moved by
    // anyone but the header, and when AutoSort is turned on. Either way adding, scrolling,
    // deleting, showing or hiding a button, resizing the header and arrange() lay them out; a
    // paint never does.
    bool AutoSort() const { return m_autoSort; }
    void setAutoSort(bool on);
    // The fill of the body.
    QColor Color() const { return m_color; }
    void setColor(const QColor& colour);
    // How many buttons are hidden at the top.
    int ScrollPosition() const { return m_scrollPosition; }
    void setScrollPosition(int position);

    // The settings a version button is given once its widget is made.
    using ButtonSetUp = std::function<void(TOutlookButton*)>;

    // Appends a version button after the existing ones. Its widget is made (with its
    // caption, then setUp) only when it first comes into sight or button() asks for it: a
    // catalogue of thousands then costs no more widgets than the open header shows.
    void addButton(QString caption, ButtonSetUp setUp);
    // Appends version buttons in the order given, as addButton(caption, setUp) does for each,
    // but works out the places in sight once for them all.
    void addButtons(QStringList captions, const ButtonSetUp& setUp);
    // Appends a version button, makes its widget at once and places it, for the caller to
    // set up.
    TOutlookButton* addButton(const QString& caption);
    // Lays every button out again, in the order they were added.
    void arrange();
    int buttonCount() const { return static_cast<int>(m_entries.size()); }
    // The button at index, its widget made first (with those before it) when it was not yet.
    TOutlookButton* button(int index);
    // How many times the header has put a button in its place since it was made: the work
    // of its layout, which follows the buttons made and moved, not all the buttons it holds.
    int placesWorkedOut() const { return m_placesWorkedOut; }

    int titleHeight() const;
    QRect titleRect() const;
    QAbstractButton* scrollUpArrow() const;
    QAbstractButton* scrollDownArrow() const;

    // Open: its bar's active header; a header outside a bar is always open.
    bool isOpen() const;
    // Opens this header in its bar, as a click on its title does.
    void open();
    // The version button with the keyboard highlight; nullptr when none has it.
    TOutlookButton* highlightedButton() const { return m_highlighted; }

protected:
    bool event(QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class TOutlookButton;
    // Told by a button of this header whose size changed.
    void buttonResized(TOutlookButton* button);
    // Told by a button of this header whose place changed.
    void buttonMoved(TOutlookButton* button);
    // Lays the buttons out again once the events already queued are handled.
    void requestArrange();
    // One version button: its widget once made, else what it will be made with.
    struct Entry {
        QString caption;
        // Its set-up in m_setUps; -1 for none.
        int setUp = -1;
        TOutlookButton* button = nullptr;
    };

    TmxOutlookBar* bar() const;
    // Widgets are made in order, so the made ones are always the first m_made entries.
    TOutlookButton* makeNextButton();
    void makeButtonsUpTo(int index);
    // Places the buttons made from index `first` on, below those made before them.
    void placeFrom(int first);
    int firstButtonTop() const;
    int visibleScrollPosition() const;
    // Puts a button at top, centred across; shows it when it starts inside
    // the header, hides it otherwise so that buttons far out of sight cost
    // nothing to show.
    void place(TOutlookButton* button, int top);
    void updateArrows();
    // Moves the highlight by step buttons; with none highlighted, onto the first in sight.
    void moveHighlight(int step);
    void highlight(TOutlookButton* button);
    // Scrolls, one button at a time as the arrows do, until the button at index lies
    // wholly inside the body (or is the first one shown).
    void scrollIntoSight(int index);
    int indexOf(const TOutlookButton* button) const;
    void paintTitle(QPainter& painter);
    void setPointerInTitle(bool inside);
    // After the bar moves or resizes the header, the pointer may no longer
    // be over the title although it has not moved.
    void recheckPointer();

    QString m_caption;
    int m_headerIndex = 0;
    bool m_autoSort = true;
    QColor m_color{0x80, 0x80, 0x80};
    int m_scrollPosition = 0;

    std::vector<Entry> m_entries;
    // One for each list of buttons added with a set-up: thousands of buttons share one.
    std::vector<ButtonSetUp> m_setUps;
    int m_made = 0;
    // Top of the last button's place, so that the next one goes right below it.
    int m_lastButtonTop = 0;
    int m_placesWorkedOut = 0;
    // A button was shown since the arrows were last raised above the buttons.
    bool m_buttonShownOverArrows = false;
    // Set while this header moves its buttons: showing a button delivers its
    // pending resize, which must not start another round of placing.
    bool m_placing = false;
    ScrollArrowButton* m_upArrow;
    ScrollArrowButton* m_downArrow;

    TOutlookButton* m_highlighted = nullptr;
    KeyboardFocus m_keyboardFocus;

    bool m_pointerInTitle = false;
    bool m_titleHeld = false;
};
