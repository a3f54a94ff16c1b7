// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/statistics/chart_parts.h"

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDate>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QFont>
#include <QFontMetrics>
#include <QLegend>
#include <QPainter>
#include <QPalette>
#include <QTableWidget>
#include <QStringList>
#include <QTime>
#include <QValueAxis>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "platform/shift_jis.h"
#include "window/parts/readable_colours.h"
#include "window/statistics/readable_table.h"

namespace rivek {
namespace {

// A category label's room beyond its text [pixels] a side: Qt Charts' label
// padding (4) and its text's margin (4).
constexpr int kCategoryLabelPadding = 8;
// What a chart takes beside its plot: the value axis's labels, the margins
// [pixels]; 105 measured with Qt Charts' own fonts, which do not follow the
// window's.
constexpr int kChartBesidePlot = 106;
// A value label's room beyond its text's line [pixels]: Qt Charts' label
// padding above and below (4 each), its text's margin (half a pixel each
// side) and a pixel for rounding.
constexpr int kValueLabelPadding = 10;
// Where an axis keeps the tick count it was given before it was first fitted.
constexpr char kTicksWanted[] = "rivekTicksWanted";

// Whether `step` is a round step for a value axis: 1, 2, 2.5 or 5 times a
// power of ten, or a whole multiple of one (300, 40).
bool RoundStep(double step) {
    if (!(step > 0) || !std::isfinite(step)) return false;
    const double scale = std::pow(10.0, std::floor(std::log10(step)));
    const double mantissa = step / scale;
    const auto near = [mantissa](double value) { return std::abs(mantissa - value) < 1e-6; };
    return near(std::round(mantissa)) || near(2.5);
}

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
    // Narrow margins leave a short chart's height to its plot and labels.
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->layout()->setContentsMargins(2, 2, 2, 2);
    // A chart made shorter labels fewer ticks rather than cut them.
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart] { FitValueTicks(*chart); });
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
    return LabelsThatFit(view.width() - kChartBesidePlot, font, labels);
}

std::size_t LabelsThatFit(int plotWidth, const QFont& font, const QStringList& labels) {
    const QFontMetrics metrics(font);
    const int plot = std::max(0, plotWidth);
    std::size_t fit = 0;
    int widest = 0;
    for (const QString& label : labels) {
        widest = std::max(widest, metrics.horizontalAdvance(label));
        if (static_cast<int>(fit + 1) * (widest + 2 * kCategoryLabelPadding) > plot) break;
        ++fit;
    }
    return fit;
}

int ValueTicksThatFit(int plotHeight, const QFont& font, int most) {
    const int room = QFontMetrics(font).lineSpacing() + kValueLabelPadding;
    return std::clamp(std::max(0, plotHeight) / room, 2, std::max(2, most));
}

void FitValueTicks(QValueAxis& axis, int plotHeight) {
    QVariant wanted = axis.property(kTicksWanted);
    if (!wanted.isValid()) {
        wanted = axis.tickCount();
        axis.setProperty(kTicksWanted, wanted);
    }
    const int fit = ValueTicksThatFit(plotHeight, axis.labelsFont(), wanted.toInt());
    int ticks = fit;
    while (ticks > 2 && !RoundStep((axis.max() - axis.min()) / (ticks - 1))) --ticks;
    if (ticks != axis.tickCount()) axis.setTickCount(ticks);
}

namespace {

// The first day after the period that starts on `start`.
std::int32_t PeriodEnd(std::int32_t start, Period period) {
    switch (period) {
    case Period::Day: return start + 1;
    case Period::Week: return start + 7;
    case Period::Month: return PeriodStart(start + 31, Period::Month);
    }
    return start + 1;
}

}  // namespace

double PeriodMiddle(std::int32_t start, Period period) {
    const qint64 from = DayStart(start).toMSecsSinceEpoch();
    const qint64 to = DayStart(PeriodEnd(start, period)).toMSecsSinceEpoch();
    return static_cast<double>(from + (to - from) / 2);
}

QString PeriodText(std::int32_t start, Period period) {
    return DayStart(start).date().toString(period == Period::Month ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd"));
}

QString PeriodTitle(Period period) {
    // In the context of the texts the statistics pages share, as Percent's.
    switch (period) {
    case Period::Day: return QCoreApplication::translate("StatisticsWindow", "Day");
    case Period::Week: return QCoreApplication::translate("StatisticsWindow", "Week from", "the first day of a week");
    case Period::Month: return QCoreApplication::translate("StatisticsWindow", "Month");
    }
    return {};
}

QDateTimeAxis* AddPeriodAxis(QChart& chart, std::initializer_list<QAbstractSeries*> series, std::int32_t first,
                             std::int32_t last, Period period, std::size_t points) {
    auto* axis = new QDateTimeAxis();
    axis->setFormat(period == Period::Month ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd"));
    axis->setRange(DayStart(first), DayStart(PeriodEnd(last, period)));
    axis->setTickCount(static_cast<int>(std::clamp<std::size_t>(points + 1, 2, 7)));
    chart.addAxis(axis, Qt::AlignBottom);
    for (QAbstractSeries* one : series) one->attachAxis(axis);
    return axis;
}

QValueAxis* AddValueAxis(QChart& chart, std::initializer_list<QAbstractSeries*> series, double low, double high,
                         const QString& format, Qt::Alignment side, bool round) {
    auto* axis = new QValueAxis();
    axis->setRange(low, high);
    if (round) axis->applyNiceNumbers();
    axis->setLabelFormat(format);
    chart.addAxis(axis, side);
    for (QAbstractSeries* one : series) one->attachAxis(axis);
    return axis;
}

void FitValueTicks(QChart& chart) {
    const int plotHeight = static_cast<int>(chart.plotArea().height());
    for (QAbstractAxis* axis : chart.axes(Qt::Vertical)) {
        if (auto* value = qobject_cast<QValueAxis*>(axis)) FitValueTicks(*value, plotHeight);
    }
    // A date axis below the plot: as many dates as its width names whole.
    const int plotWidth = static_cast<int>(chart.plotArea().width());
    for (QAbstractAxis* axis : chart.axes(Qt::Horizontal)) {
        auto* dates = qobject_cast<QDateTimeAxis*>(axis);
        if (dates == nullptr) continue;
        QVariant wanted = dates->property(kTicksWanted);
        if (!wanted.isValid()) {
            wanted = dates->tickCount();
            dates->setProperty(kTicksWanted, wanted);
        }
        const QFontMetrics metrics(dates->labelsFont());
        const int room = metrics.horizontalAdvance(dates->min().toString(dates->format())) + kValueLabelPadding;
        const int ticks = std::clamp(std::max(0, plotWidth) / room, 2, std::max(2, wanted.toInt()));
        if (ticks != dates->tickCount()) dates->setTickCount(ticks);
    }
}

void FollowPalette(QChart& chart, const QPalette& palette) {
    const QColor background = palette.color(QPalette::Base);
    if (!IsDark(background)) return;
    const QColor text = Readable(palette.color(QPalette::Text), background);
    chart.setBackgroundBrush(background);
    chart.setPlotAreaBackgroundVisible(false);
    chart.setTitleBrush(text);
    chart.legend()->setLabelColor(text);
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(palette.color(QPalette::Mid));
        axis->setGridLineColor(palette.color(QPalette::Mid));
    }
}

}  // namespace rivek
