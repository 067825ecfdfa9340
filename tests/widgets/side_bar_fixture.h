#pragma once

// The side bar of the main window, built the way generated form code builds
// it: the bar first, then its headers as children in declaration order, and
// only then their settings, with the index out of declaration order for the
// ninth header.

#include "widgets/outlook_bar.h"
#include "widgets/outlook_bar_header.h"
#include "widgets/outlook_button.h"

#include <QFont>
#include <QStringList>

#include <array>

struct SideBarFixture {
    static constexpr int kHeaderTotal = 11;
    TmxOutlookBar* bar = nullptr;
    // Header1 to Header11, in declaration order.
    std::array<TmxOutlookBarHeader*, kHeaderTotal> declared{};

    static QStringList captionsTopToBottom()
    {
        return {"3210", "3310", "3330", "5110", "5130", "6150", "6210", "7110", "8210", "8850", "8890"};
    }

    explicit SideBarFixture(QWidget* parent)
    {
        bar = new TmxOutlookBar(parent);
        bar->setGeometry(0, 0, 120, 408);
        for (auto& header : declared)
            header = new TmxOutlookBarHeader(bar);

        struct Setting {
            const char* caption;
            int index;
        };
        // Declaration order: Header1 .. Header11.
        const Setting settings[kHeaderTotal] = {{"3210", 0}, {"3310", 1}, {"3330", 2}, {"5110", 3},
                                                {"5130", 4}, {"6210", 6}, {"7110", 7}, {"8210", 8},
                                                {"6150", 5}, {"8850", 9}, {"8890", 10}};
        for (int i = 0; i < kHeaderTotal; ++i) {
            TmxOutlookBarHeader* header = declared[static_cast<std::size_t>(i)];
            header->setGeometry(1, 1, 116, 184);
            header->setCaption(QString::fromLatin1(settings[i].caption));
            header->setHeaderIndex(settings[i].index);
            header->setAutoSort(true);
            header->setColor(QColor(0x59, 0xAD, 0xF9));
        }

        bar->setBorderWidth(1);
        bar->setColor(QColor(0xB6, 0xDF, 0xF8));
        bar->setHeaderHeight(22);
        bar->setButtonDown(true);
        bar->setCommonStyle(true);
        bar->setHeaderColor(QColor(0x5B, 0x81, 0xFF));
        bar->setHeaderFont(pixelFont("MS Sans Serif", 11, true));
        bar->setHighlightFont(pixelFont("MS Sans Serif", 13, true));
        bar->setFont(pixelFont("MS Sans Serif", 11, false));
    }

    static QFont pixelFont(const QString& family, int pixels, bool bold)
    {
        QFont font(family);
        font.setPixelSize(pixels);
        font.setBold(bold);
        return font;
    }

    TmxOutlookBarHeader* headerCaptioned(const QString& caption) const
    {
        for (TmxOutlookBarHeader* header : declared)
            if (header->Caption() == caption)
                return header;
        return nullptr;
    }

    // A version button of the size and style the window's catalogue uses.
    void setUpVersionButton(TOutlookButton* button) const
    {
        button->setButtonStyle(TOutlookButton::Large);
        button->setAutoSize(false);
        button->resize(bar->width() - 40, 18);
    }

    TOutlookButton* addVersionButton(TmxOutlookBarHeader* header, const QString& caption) const
    {
        TOutlookButton* button = header->addButton(caption);
        setUpVersionButton(button);
        return button;
    }

    // The same button as the window adds it: its widget made when it first comes into sight.
    void addVersionButtonWhenInSight(TmxOutlookBarHeader* header, const QString& caption) const
    {
        header->addButton(caption, [this](TOutlookButton* button) { setUpVersionButton(button); });
    }
};
