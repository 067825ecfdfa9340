#pragma once

#include "focus_mark.h"
#include "outlook_bar_header.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <vector>

// The accordion side bar: a stack of headers, exactly one of them open.
// Headers are its direct children, found by the bar itself and shown in
// the order of their HeaderIndex.
class TmxOutlookBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE setBorderWidth)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(int HeaderHeight READ HeaderHeight WRITE setHeaderHeight)
    Q_PROPERTY(bool ButtonDown READ ButtonDown WRITE setButtonDown)
    Q_PROPERTY(bool CommonStyle READ CommonStyle WRITE setCommonStyle)
    Q_PROPERTY(QColor HeaderColor READ HeaderColor WRITE setHeaderColor)
    Q_PROPERTY(QFont HeaderFont READ HeaderFont WRITE setHeaderFont)
    Q_PROPERTY(QFont HighlightFont READ HighlightFont WRITE setHighlightFont)

public:
    explicit TmxOutlookBar(QWidget* parent = nullptr);

    int BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    // The border and the strip around the headers.
    QColor Color() const { return m_color; }
    void setColor(const QColor& colour);
    // Height of every header's title button.
    int HeaderHeight() const { return m_headerHeight; }
    void setHeaderHeight(int height);
    // Title buttons show a pressed look while the left button is held on them.
    bool ButtonDown() const { return m_buttonDown; }
    void setButtonDown(bool on);
    // On: every title button is drawn with the three settings below. Off:
    // each header uses its own palette and font.
    bool CommonStyle() const { return m_commonStyle; }
    void setCommonStyle(bool on);
    QColor HeaderColor() const { return m_headerColor; }
    void setHeaderColor(const QColor& colour);
    QFont HeaderFont() const { return m_headerFont; }
    void setHeaderFont(const QFont& font);
    // The title caption's font while the pointer is over it.
    QFont HighlightFont() const { return m_highlightFont; }
    void setHighlightFont(const QFont& font);

    // The open header; the one at index 0 unless another was opened.
    TmxOutlookBarHeader* ActiveHeader() const;
    void setActiveHeader(TmxOutlookBarHeader* header);

    int headerCount() const;
    // The header at display position index; nullptr outside the range.
    TmxOutlookBarHeader* header(int index) const;
    // The rectangle the headers fill.
    QRect headerArea() const;
    // The bar has the keys from the keyboard, and they work on this, its open header.
    bool keysOn(const TmxOutlookBarHeader* header) const;

signals:
    void activeHeaderChanged(TmxOutlookBarHeader* header);

protected:
    bool event(QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class TmxOutlookBarHeader;
    // Told by a header whose HeaderIndex changed.
    void headerOrderChanged();
    void restyleHeaders();
    const std::vector<TmxOutlookBarHeader*>& headers() const;
    int positionOf(const TmxOutlookBarHeader* header) const;
    void layoutHeaders();

    int m_borderWidth = 1;
    QColor m_color;
    int m_headerHeight = 22;
    bool m_buttonDown = true;
    bool m_commonStyle = true;
    QColor m_headerColor;
    QFont m_headerFont;
    QFont m_highlightFont;

    QPointer<TmxOutlookBarHeader> m_active;
    KeyboardFocus m_keyboardFocus;
    mutable std::vector<TmxOutlookBarHeader*> m_headers;
    mutable bool m_headersStale = true;
    mutable bool m_tabOrderStale = true;
};
