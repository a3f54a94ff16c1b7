// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/contest/pileup_log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

#include "contest/cabrillo.h"
#include "platform/shift_jis.h"
#include "window/parts/dialog_parts.h"
#include "window/parts/file_messages.h"
#include "window/statistics/readable_table.h"

namespace rivek {
namespace {

// Every text goes to translate() whole and as a literal, where Qt's lupdate
// finds it.
QString Text(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

}  // namespace

// The five headers match, in order, the cells ShowLog writes. Every text in this file uses the
// translation context "rivek::PileupLog".
QTableWidget* MakeLogTable(QWidget* parent) {
    const QStringList headers = {QCoreApplication::translate("rivek::PileupLog", "Time"),
                                 QCoreApplication::translate("rivek::PileupLog", "Call"),
                                 QCoreApplication::translate("rivek::PileupLog", "Sent"),
                                 QCoreApplication::translate("rivek::PileupLog", "Received"),
                                 QCoreApplication::translate("rivek::PileupLog", "Check")};
    auto* table = Named(new QTableWidget(0, static_cast<int>(headers.size()), parent), "PileupLog");
    table->setHorizontalHeaderLabels(headers);
    // Readable on a dark desktop without the focus, and reached by Tab.
    MakeReadableTable(*table);
    // Columns fit their content, and the last one stretches to the table's width so long check
    // marks fit.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAccessibleName(QCoreApplication::translate("rivek::PileupLog", "Log"));
    table->setAccessibleDescription(
        QCoreApplication::translate("rivek::PileupLog",
                                    "Each contact you logged: its time in UTC, the call, the exchange you sent and "
                                    "the one you received; after the run, the check's mark."));
    return table;
}

// Rebuilds every row from the run's log on each call, replacing the earlier items. The check is
// null while a run is under way, which leaves the Check column blank. When there is a check, marks
// pair with contacts by index, and rows beyond the check's contacts stay blank.
void ShowLog(QTableWidget* table, const PileupRun& run, const LogCheck* check) {
    const std::vector<ContestQso>& log = run.Log();
    table->setRowCount(static_cast<int>(log.size()));
    for (std::size_t q = 0; q < log.size(); ++q) {
        const ContestQso& qso = log[q];
        // Shown in UTC as HH:mm:ss, so the date is dropped.
        const QString time =
            QDateTime::fromMSecsSinceEpoch(qso.TimeMs, Qt::UTC).toString(QStringLiteral("HH:mm:ss"));
        QString mark;
        if (check != nullptr && q < check->Qsos.size()) mark = MarkText(check->Qsos[q]);
        const QString cells[] = {time, Text(qso.Call), Text(qso.ExchangeSent), Text(qso.ExchangeReceived), mark};
        // The 5 matches the count of the cells array and of the headers.
        for (int column = 0; column < 5; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            table->setItem(static_cast<int>(q), column, item);
        }
    }
    // Keeps the newest contact in view.
    table->scrollToBottom();
}

// Each mark gets its own text. A busted call adds the call that was really sent; a busted exchange
// adds the true exchange only when one is known. A value outside the listed marks gives an empty
// string.
QString MarkText(const CheckedQso& qso) {
    switch (qso.Mark) {
        case QsoMark::Good:
            return QCoreApplication::translate("rivek::PileupLog", "good");
        case QsoMark::BustedCall:
            return QCoreApplication::translate("rivek::PileupLog", "busted call (%1)", "the call that was really sent")
                .arg(Text(qso.TrueCall));
        case QsoMark::BustedExchange:
            return qso.TrueExchange.empty()
                       ? QCoreApplication::translate("rivek::PileupLog", "busted exchange")
                       : QCoreApplication::translate("rivek::PileupLog", "busted exchange (%1)",
                                                     "the exchange that was really sent")
                             .arg(Text(qso.TrueExchange));
        case QsoMark::NotInLog:
            return QCoreApplication::translate("rivek::PileupLog", "not in the caller's log");
        case QsoMark::Duplicate:
            return QCoreApplication::translate("rivek::PileupLog", "duplicate");
    }
    return {};
}

// The score, contact counts and rate lines are always present. The broken-characters line is added
// only when some character broke.
QString CheckSummaryText(const LogCheck& check, std::int32_t ratePerHour) {
    QStringList lines;
    lines << QCoreApplication::translate("rivek::PileupLog", "Score: %1").arg(check.Score);
    lines << QCoreApplication::translate("rivek::PileupLog",
                                         "Contacts: %1 good, %2 busted calls, %3 busted exchanges, %4 not in the "
                                         "callers' logs, %5 duplicates")
                 .arg(check.Good)
                 .arg(check.BustedCalls)
                 .arg(check.BustedExchanges)
                 .arg(check.NotInLog)
                 .arg(check.Duplicates);
    lines << QCoreApplication::translate("rivek::PileupLog", "Rate over the whole run: %1 contacts an hour").arg(ratePerHour);
    QStringList broken;
    for (const BrokenCharacter& character : check.Broken) {
        broken << QCoreApplication::translate("rivek::PileupLog", "%1 (%2×)", "a character that broke, and how often")
                      .arg(Text(character.Character))
                      .arg(character.Times);
    }
    if (!broken.isEmpty()) {
        lines << QCoreApplication::translate("rivek::PileupLog", "Characters broken in calls: %1")
                     .arg(broken.join(QStringLiteral(", ")));
    }
    return lines.join(u'\n');
}

// Returns nullopt when the file was written, else a translated sentence naming the path and the
// reason.
std::optional<QString> WriteLogFile(const QString& path, const PileupRun& run, const LogCheck* check) {
    CabrilloHeader header;
    header.Style = run.Settings().Style;
    header.Callsign = run.Settings().MyCall;
    // The program's name is joined with the application version set on QCoreApplication.
    header.CreatedBy = "Rivek " + QCoreApplication::applicationVersion().toStdString();
    header.FrequencyKhz = run.Settings().FrequencyKhz;
    // A claimed score is written only when a check is given.
    if (check != nullptr) header.ClaimedScore = check->Score;
    const FileError error = WriteCabrilloFile(path.toStdString(), CabrilloText(header, run.Log()));
    if (error.Problem == FileProblem::None) return std::nullopt;
    return QCoreApplication::translate("rivek::PileupLog", "The log could not be written to “%1”: %2")
        .arg(path, ReasonSentence(FileErrorReason(error)));
}

}  // namespace rivek
