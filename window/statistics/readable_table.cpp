// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/statistics/readable_table.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QHeaderView>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QTableWidget>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdint>
#include <vector>
#include <utility>

#include "window/parts/readable_colours.h"

namespace rivek {
namespace {

constexpr int kTitleFlags = Qt::AlignCenter | Qt::TextWordWrap;
// Set on a table once FitColumns keeps its header's height.
constexpr const char* kFitsColumns = "rivekFitsColumns";

// The width of the widest piece of `text` that a line may not break: a
// word, or a character of Japanese.
int LongestUnbroken(const QString& text, const QFontMetrics& metrics) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    int widest = 0;
    qsizetype from = 0;
    while (breaks.toNextBoundary() >= 0) {
        const qsizetype to = breaks.position();
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(from, to - from).trimmed()));
        from = to;
    }
    return widest;
}

// The width of the widest cell of `column`, as the table draws it.
int WidestCell(const QTableWidget& table, int column) {
    QStyleOptionViewItem option;
    option.initFrom(&table);
    option.font = table.font();
    int widest = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QModelIndex index = table.model()->index(row, column);
        widest = std::max(widest, table.itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    // The grid's line.
    return widest + (table.showGrid() ? 1 : 0);
}

// The margins a header's section draws around its title.
int TitleMargins(const QHeaderView& header) {
    return 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header) +
           header.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header);
}

void FitHeaderHeight(QTableWidget& table) {
    QHeaderView* header = table.horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    const int margins = TitleMargins(*header);
    int tallest = metrics.height();
    for (int column = 0; column < table.columnCount(); ++column) {
        const QTableWidgetItem* title = table.horizontalHeaderItem(column);
        if (title == nullptr || title->text().isEmpty() || header->isSectionHidden(column)) continue;
        const int width = std::max(1, header->sectionSize(column) - margins);
        tallest = std::max(
            tallest, metrics.boundingRect(QRect(0, 0, width, 100 * metrics.height()), kTitleFlags, title->text())
                         .height());
    }
    // The header's own height for one line, and the lines beyond it.
    header->setMinimumHeight(header->sizeHint().height() - metrics.height() + tallest);
}

// Fits a table's columns again whenever its width changes.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTableWidget& table) : QObject(&table), table_(table) {
        table.viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == table_.viewport() && event->type() == QEvent::Resize) {
            const auto* resize = static_cast<const QResizeEvent*>(event);
            if (resize->size().width() != resize->oldSize().width()) FitColumns(table_);
        }
        return false;
    }

private:
    QTableWidget& table_;
};

}  // namespace

void FitColumns(QTableWidget& table) {
    QHeaderView* header = table.horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment::fromInt(kTitleFlags));
    header->setTextElideMode(Qt::ElideNone);
    const QFontMetrics metrics = header->fontMetrics();
    const int margins = TitleMargins(*header);
    // Each column at least as wide as its widest cell and its title's
    // longest word, at most as wide as its title on one line; the width
    // there is beyond the least goes to the columns in proportion to what
    // their titles want, so that no title wraps more than it must (a
    // Japanese title could wrap at any character).
    const int columns = table.columnCount();
    std::vector<int> least(static_cast<std::size_t>(columns));
    std::vector<int> whole(static_cast<std::size_t>(columns));
    int leastSum = 0;
    int wholeSum = 0;
    for (int column = 0; column < columns; ++column) {
        const QTableWidgetItem* title = table.horizontalHeaderItem(column);
        const QString text = title == nullptr ? QString() : title->text();
        const int cell = WidestCell(table, column);
        const auto k = static_cast<std::size_t>(column);
        least[k] = std::max(cell, text.isEmpty() ? 0 : LongestUnbroken(text, metrics) + margins);
        whole[k] = std::max(least[k], text.isEmpty() ? 0 : metrics.horizontalAdvance(text) + margins);
        leastSum += least[k];
        wholeSum += whole[k];
    }
    const int room = table.viewport()->width();
    const int spare = std::clamp(room - leastSum, 0, wholeSum - leastSum);
    for (int column = 0; column < columns; ++column) {
        const auto k = static_cast<std::size_t>(column);
        const int more = wholeSum == leastSum ? 0
                                              : static_cast<int>(static_cast<std::int64_t>(whole[k] - least[k]) * spare /
                                                                 (wholeSum - leastSum));
        header->resizeSection(column, least[k] + more);
    }
    if (!table.property(kFitsColumns).toBool()) {
        table.setProperty(kFitsColumns, true);
        // After the widths settle: the last column follows the table's.
        QObject::connect(header, &QHeaderView::sectionResized, &table, [&table] { FitHeaderHeight(table); },
                         Qt::QueuedConnection);
        // A table made wider or narrower (the window, a splitter) shares
        // its new width again.
        new ColumnFitter(table);
    }
    FitHeaderHeight(table);
}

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
