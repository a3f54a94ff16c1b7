// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/statistics/readable_table.h"

#include <QHeaderView>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>

#include <utility>

#include "window/parts/readable_colours.h"

namespace rivek {

void MakeReadableTable(QTableWidget& table) {
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Read cell by cell: Tab reaches the table and the arrows move from
    // cell to cell, which a screen reader follows.
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setSelectionBehavior(QAbstractItemView::SelectItems);
    table.setFocusPolicy(Qt::StrongFocus);
    table.setTabKeyNavigation(false);
    table.verticalHeader()->setVisible(false);
    table.horizontalHeader()->setStretchLastSection(true);
    // A table without the focus is drawn in the palette's inactive colours,
    // which a dark style (Adwaita-Dark) dims below AA contrast: there the
    // active ones serve.
    for (QWidget* part : {static_cast<QWidget*>(&table), static_cast<QWidget*>(table.horizontalHeader())}) {
        QPalette palette = part->palette();
        for (const auto& [ink, ground] : {std::pair{QPalette::Text, QPalette::Base},
                                          std::pair{QPalette::ButtonText, QPalette::Button},
                                          std::pair{QPalette::WindowText, QPalette::Window}}) {
            const QColor dimmed = DrawnOver(palette.color(QPalette::Inactive, ink), palette.color(QPalette::Inactive, ground));
            if (ContrastRatio(dimmed, palette.color(QPalette::Inactive, ground)) < kMinContrast) {
                palette.setColor(QPalette::Inactive, ink, palette.color(QPalette::Active, ink));
            }
        }
        part->setPalette(palette);
    }
    // Adwaita-Dark draws the header's captions dimmed, below AA contrast,
    // whatever the palette says: on a dark palette the header is drawn by
    // Fusion, in the palette's colours.
    if (IsDark(table.palette().color(QPalette::Base))) {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
            fusion->setParent(&table);
            table.horizontalHeader()->setStyle(fusion);
        }
    }
}

}  // namespace rivek
