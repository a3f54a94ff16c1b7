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

QString Tr(const char* text, const char* comment = nullptr) {
    return QCoreApplication::translate("rivek::PileupLog", text, comment);
}

QString Text(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

}  // namespace

QTableWidget* MakeLogTable(QWidget* parent) {
    const QStringList headers = {Tr("Time"), Tr("Call"), Tr("Sent"), Tr("Received"), Tr("Check")};
    auto* table = Named(new QTableWidget(0, static_cast<int>(headers.size()), parent), "PileupLog");
    table->setHorizontalHeaderLabels(headers);
    // Readable on a dark desktop without the focus, and reached by Tab.
    MakeReadableTable(*table);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAccessibleName(Tr("Log"));
    table->setAccessibleDescription(Tr("Each contact you logged: its time in UTC, the call, the exchange you sent and "
                                       "the one you received; after the run, the check's mark."));
    return table;
}

void ShowLog(QTableWidget* table, const PileupRun& run, const LogCheck* check) {
    const std::vector<ContestQso>& log = run.Log();
    table->setRowCount(static_cast<int>(log.size()));
    for (std::size_t q = 0; q < log.size(); ++q) {
        const ContestQso& qso = log[q];
        const QString time =
            QDateTime::fromMSecsSinceEpoch(qso.TimeMs, Qt::UTC).toString(QStringLiteral("HH:mm:ss"));
        QString mark;
        if (check != nullptr && q < check->Qsos.size()) mark = MarkText(check->Qsos[q]);
        const QString cells[] = {time, Text(qso.Call), Text(qso.ExchangeSent), Text(qso.ExchangeReceived), mark};
        for (int column = 0; column < 5; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            table->setItem(static_cast<int>(q), column, item);
        }
    }
    table->scrollToBottom();
}

QString MarkText(const CheckedQso& qso) {
    switch (qso.Mark) {
        case QsoMark::Good:
            return Tr("good");
        case QsoMark::BustedCall:
            return Tr("busted call (%1)", "the call that was really sent").arg(Text(qso.TrueCall));
        case QsoMark::BustedExchange:
            return qso.TrueExchange.empty()
                       ? Tr("busted exchange")
                       : Tr("busted exchange (%1)", "the exchange that was really sent").arg(Text(qso.TrueExchange));
        case QsoMark::NotInLog:
            return Tr("not in the caller's log");
        case QsoMark::Duplicate:
            return Tr("duplicate");
    }
    return {};
}

QString CheckSummaryText(const LogCheck& check, std::int32_t ratePerHour) {
    QStringList lines;
    lines << Tr("Score: %1").arg(check.Score);
    lines << Tr("Contacts: %1 good, %2 busted calls, %3 busted exchanges, %4 not in the callers' logs, %5 duplicates")
                 .arg(check.Good)
                 .arg(check.BustedCalls)
                 .arg(check.BustedExchanges)
                 .arg(check.NotInLog)
                 .arg(check.Duplicates);
    lines << Tr("Rate: %1 contacts an hour").arg(ratePerHour);
    QStringList broken;
    for (const BrokenCharacter& character : check.Broken) {
        broken << Tr("%1 (%2×)", "a character that broke, and how often").arg(Text(character.Character)).arg(character.Times);
    }
    if (!broken.isEmpty()) lines << Tr("Characters broken in calls: %1").arg(broken.join(QStringLiteral(", ")));
    return lines.join(u'\n');
}

std::optional<QString> WriteLogFile(const QString& path, const PileupRun& run, const LogCheck* check) {
    CabrilloHeader header;
    header.Style = run.Settings().Style;
    header.Callsign = run.Settings().MyCall;
    header.CreatedBy = "Rivek " + QCoreApplication::applicationVersion().toStdString();
    header.FrequencyKhz = run.Settings().FrequencyKhz;
    if (check != nullptr) header.ClaimedScore = check->Score;
    const FileError error = WriteCabrilloFile(path.toStdString(), CabrilloText(header, run.Log()));
    if (error.Problem == FileProblem::None) return std::nullopt;
    return Tr("The log could not be written to “%1”: %2").arg(path, ReasonSentence(FileErrorReason(error)));
}

}  // namespace rivek
