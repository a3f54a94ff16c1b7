// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/chart_parts.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QLegend>
#include <QPainter>
#include <QTableWidget>
#include <QStringList>
#include <QTime>

#include <algorithm>

#include "platform/shift_jis.h"
#include "window/readable_table.h"

namespace rivek {
namespace {

// A category label's room beyond its text [pixels] a side: Qt Charts' label
// padding (4) and its text's margin (4).
constexpr int kCategoryLabelPadding = 8;
// What a chart takes beside its plot: the value axis's labels, the margins
// [pixels]; 105 measured with Qt Charts' own fonts, which do not follow the
// window's.
constexpr int kChartBesidePlot = 106;

}  // namespace

QString CharacterText(const std::string& cp932) {
    if (cp932 == " ") return QStringLiteral("␣");
    return QString::fromUtf8(Cp932ToUtf8(cp932));
}

QChartView* ChartView(QWidget* parent, const char* name, QSize minimum) {
    auto* chart = new QChart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(minimum);
    return view;
}

void ClearChart(QChart* chart) {
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

QDateTime DayStart(std::int32_t day) { return QDateTime(QDate(1970, 1, 1).addDays(day), QTime(0, 0)); }

QTableWidget* StatisticsTable(QWidget* parent, const char* name, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headers);
    MakeReadableTable(*table);
    return table;
}

QString Percent(std::int64_t part, std::int64_t whole) {
    if (whole <= 0) return QStringLiteral("–");
    // The context the percentage was first translated in, kept so that its
    // translation stays where it is.
    return QCoreApplication::translate("StatisticsWindow", "%1 %", "a percentage")
        .arg(QString::number(100.0 * static_cast<double>(part) / static_cast<double>(whole), 'f', 1));
}

void SetCell(QTableWidget* table, int row, int column, const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

std::size_t LabelsThatFit(const QChartView& view, const QFont& font, const QStringList& labels) {
    const QFontMetrics metrics(font);
    const int plot = std::max(0, view.width() - kChartBesidePlot);
    std::size_t fit = 0;
    int widest = 0;
    for (const QString& label : labels) {
        widest = std::max(widest, metrics.horizontalAdvance(label));
        if (static_cast<int>(fit + 1) * (widest + 2 * kCategoryLabelPadding) > plot) break;
        ++fit;
    }
    return fit;
}

}  // namespace rivek
