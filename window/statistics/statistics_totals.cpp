// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's totals: the table of this drill and all time at
// the top, whole whatever the titles' language and the window's width, and
// the line of whole items copied below it (statistics_window.h).
#include "window/statistics/statistics_window.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "window/parts/translated_text.h"
#include "window/statistics/chart_parts.h"

namespace rivek {

void StatisticsWindow::CreateTotals(QVBoxLayout& layout) {
    totals_ = StatisticsTable(this, "Totals",
                    {QString(), tr("Groups"), tr("Characters sent"), tr("Right"), tr("Wrong"), tr("Missing"),
                     tr("Extra typed")});
    totals_->setRowCount(2);
    SetCell(totals_, 0, 0, tr("This drill"), false);
    SetCell(totals_, 1, 0, tr("All time"), false);
    totals_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totals_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = totals_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    // Every column shares the width alike. A last section stretched as well
    // keeps at least the default section's 100 pixels, which in a window
    // about 600 pixels wide pushed its end past the table's edge.
    header->setStretchLastSection(false);
    // A title wider than its column goes on over more lines rather than be
    // cut: a narrow window, the Japanese titles, a large font.
    header->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    header->setTextElideMode(Qt::ElideNone);
    // Once the columns have their widths: fitting the height in the midst of
    // their resizing would resize them again, and leave them wider than the
    // table.
    connect(header, &QHeaderView::sectionResized, this, &StatisticsWindow::FitTotals, Qt::QueuedConnection);
    FitTotals();
    layout.addWidget(totals_);
    // Material of items (words, calls): the share of them copied whole.
    items_ = new QLabel(this);
    items_->setObjectName(QStringLiteral("WholeItems"));
    items_->setWordWrap(true);
    items_->hide();
    layout.addWidget(items_);
}

void StatisticsWindow::FitTotals() {
    // The header and both rows whole. Measured again once the window is
    // polished and shown, at every change of font or style (before that
    // the header measures short, and it stood cut off until a click laid
    // the table out again), and whenever a column's width changes: the
    // header is as tall as its tallest title wrapped in its column.
    QHeaderView* header = totals_->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int tallest = metrics.height();
    for (int column = 0; column < totals_->columnCount(); ++column) {
        const QTableWidgetItem* title = totals_->horizontalHeaderItem(column);
        if (title == nullptr || title->text().isEmpty()) continue;
        const int width = std::max(1, header->sectionSize(column) - 2 * margin);
        tallest = std::max(tallest, metrics.boundingRect(QRect(0, 0, width, 100 * metrics.height()),
                                                         Qt::AlignCenter | Qt::TextWordWrap, title->text())
                                        .height());
    }
    const int headerHeight = header->sizeHint().height() - metrics.height() + tallest;
    header->setMinimumHeight(headerHeight);
    totals_->resizeRowsToContents();
    totals_->setFixedHeight(std::max(headerHeight, header->sizeHint().height()) + totals_->rowHeight(0) +
                            totals_->rowHeight(1) + 2 * totals_->frameWidth());
}

void StatisticsWindow::ShowTotals(const HistorySummary& summary) {
    const Totals* rows[] = {&summary.ThisDrill, &summary.AllTime};
    for (int row = 0; row < 2; ++row) {
        const Totals& t = *rows[row];
        SetCell(totals_, row, 1, QString::number(t.Groups));
        SetCell(totals_, row, 2, QString::number(t.Sent));
        SetCell(totals_, row, 3, Percent(t.Right, t.Sent));
        SetCell(totals_, row, 4, Percent(t.Wrong, t.Sent));
        SetCell(totals_, row, 5, Percent(t.Missing, t.Sent));
        SetCell(totals_, row, 6, QString::number(t.Extra));
    }
    QStringList kinds;
    for (const KindItems& kind : summary.Items) {
        const MaterialKind* known = kinds_.Find(kind.Kind);
        const QString name = known ? Translated(known->Title)
                                   : QString::fromStdString(kind.Kind);
        kinds << tr("%1 %2 (%3 of %4)")
                     .arg(name, Percent(kind.Counts.Whole, kind.Counts.Items))
                     .arg(kind.Counts.Whole)
                     .arg(kind.Counts.Items);
    }
    items_->setVisible(!kinds.isEmpty());
    items_->setText(tr("Whole items copied, without a single error: %1").arg(kinds.join(QStringLiteral("; "))));
}

}  // namespace rivek
