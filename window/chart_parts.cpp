// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/chart_parts.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QLegend>
#include <QPainter>
#include <QTableWidget>
#include <QTime>

#include "platform/shift_jis.h"

namespace rivek {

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

void SetCell(QTableWidget* table, int row, int column, const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

}  // namespace rivek
