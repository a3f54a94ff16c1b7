// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/history_messages.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>

namespace rivek {
namespace {

// Each text goes to translate() whole and as a literal, where Qt's lupdate
// finds it.
QString Name(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

QString SystemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A sentence with the system's reason in brackets when there is one. Both
// forms are whole sentences, so that a translation can place the reason.
QString WithReason(const QString& withReason, const QString& without, const RecordingStatus& s) {
    // A zero error number gives the sentence without brackets; otherwise %1 takes the file and %2
    // the C library's words for the error, as in "%1 cannot be written (%2)."
    if (s.SystemError == 0) return QString(without).arg(Name(s.File));
    return QString(withReason).arg(Name(s.File), SystemText(s.SystemError));
}

// Picks one sentence by the kind of problem. The file's name is decoded once up front for the
// cases that name it; the folder cases name s.Folder instead.
QString ProblemText(const RecordingStatus& s) {
    const QString file = Name(s.File);
    switch (s.Problem) {
        case HistoryProblem::None: return {};
        // The user's own switch names no file and no system reason.
        case HistoryProblem::SwitchedOff:
            return QCoreApplication::translate(
                "HistoryMessages",
                "History is not being recorded: Record History is switched off in the Practice menu.");
        case HistoryProblem::NoHomeFolder:
            return QCoreApplication::translate(
                "HistoryMessages", "History is not being recorded: there is no home folder to keep it in.");
        // Unlike the cases that go through WithReason, the folder sentences bracket the system's
        // words whatever the error number.
        case HistoryProblem::FolderNotMade:
            return QCoreApplication::translate("HistoryMessages",
                                               "History is not being recorded: the folder %1 cannot be made (%2).")
                .arg(Name(s.Folder), SystemText(s.SystemError));
        // IsFolder, NotRegularFile, OtherDatabase and NewerVersion name only the file, with no
        // system reason.
        case HistoryProblem::IsFolder:
            return QCoreApplication::translate("HistoryMessages",
                                               "History is not being recorded: %1 is a folder, not a history file.")
                .arg(file);
        case HistoryProblem::NotRegularFile:
            return QCoreApplication::translate("HistoryMessages",
                                               "History is not being recorded: %1 is not a regular file (a FIFO or "
                                               "a device, say), which Rivek leaves alone.")
                .arg(file);
        case HistoryProblem::OtherDatabase:
            return QCoreApplication::translate("HistoryMessages",
                                               "History is not being recorded: %1 is an SQLite database of another "
                                               "program, which Rivek leaves alone.")
                .arg(file);
        case HistoryProblem::NewerVersion:
            return QCoreApplication::translate("HistoryMessages",
                                               "History is not being recorded: %1 was written by a newer Rivek, "
                                               "which this one leaves alone.")
                .arg(file);
        // A file that is no database at all is told in the same words as a damaged one.
        case HistoryProblem::NotADatabase:
        case HistoryProblem::Damaged:
            // A store that writes sets a damaged file aside; this is said
            // only when it could not.
            return WithReason(
                QCoreApplication::translate("HistoryMessages",
                                            "History is not being recorded: %1 is damaged and could not be set aside "
                                            "(%2)."),
                QCoreApplication::translate("HistoryMessages",
                                            "History is not being recorded: %1 is damaged and could not be set aside."),
                s);
        case HistoryProblem::DiskFull:
            return QCoreApplication::translate("HistoryMessages",
                                               "History is not being recorded: the disk that holds %1 is full.")
                .arg(file);
        case HistoryProblem::Locked:
            return QCoreApplication::translate("HistoryMessages",
                                               "History is not being recorded: another program, perhaps a second "
                                               "Rivek, has kept %1 locked for too long.")
                .arg(file);
        // NoPermission always brackets the system's words, as the folder cases do.
        case HistoryProblem::NoPermission:
            return QCoreApplication::translate("HistoryMessages", "History is not being recorded: %1 is read-only (%2).")
                .arg(file, SystemText(s.SystemError));
        case HistoryProblem::FolderNotWritable:
            return QCoreApplication::translate("HistoryMessages",
                                               "History is not being recorded: the folder %1 cannot be written to "
                                               "(%2).")
                .arg(Name(s.Folder), SystemText(s.SystemError));
        // Opening, writing and a general I/O failure differ only in wording; each brackets the
        // reason only when there is one.
        case HistoryProblem::CannotOpen:
            return WithReason(
                QCoreApplication::translate("HistoryMessages",
                                            "History is not being recorded: %1 cannot be opened for writing (%2)."),
                QCoreApplication::translate("HistoryMessages",
                                            "History is not being recorded: %1 cannot be opened for writing."),
                s);
        case HistoryProblem::CannotWrite:
            return WithReason(
                QCoreApplication::translate("HistoryMessages",
                                            "History is not being recorded: %1 cannot be written (%2)."),
                QCoreApplication::translate("HistoryMessages", "History is not being recorded: %1 cannot be written."),
                s);
        case HistoryProblem::IoError:
            return WithReason(
                QCoreApplication::translate("HistoryMessages",
                                            "History is not being recorded: %1 could not be written (%2)."),
                QCoreApplication::translate("HistoryMessages",
                                            "History is not being recorded: %1 could not be written."),
                s);
        // What only a reader meets, and the rest.
        case HistoryProblem::NoHistoryYet:
        case HistoryProblem::OlderVersion:
        case HistoryProblem::OutOfMemory:
        case HistoryProblem::Unusable: break;
    }
    // Reached by the kinds that break above and by any Problem value no case names; it names the
    // file only.
    return QCoreApplication::translate("HistoryMessages", "History is not being recorded: %1 could not be used.")
        .arg(file);
}

// Read only while recording is on.
QString NoticeText(const RecordingStatus& s) {
    switch (s.Notice) {
        case HistoryNotice::None: return {};
        // DamagedSetAside names the kept copy by s.Aside, not the history file.
        case HistoryNotice::DamagedSetAside:
            return QCoreApplication::translate("HistoryMessages",
                                               "The history file was damaged; it was kept as %1 and a new history "
                                               "was started.")
                .arg(Name(s.Aside));
        case HistoryNotice::RemovedStartedAnew:
            return QCoreApplication::translate("HistoryMessages",
                                               "The history file was removed while Rivek ran; a new history was "
                                               "started in its place.");
    }
    // Reached only by a Notice value that none of the cases names.
    return {};
}

// Adds a sentence, with a space between.
void Append(QString& text, const QString& sentence) {
    // An empty sentence adds nothing, and the space goes only between two sentences: "" and "A"
    // give "A", while "A" and "B" give "A B".
    if (sentence.isEmpty()) return;
    if (!text.isEmpty()) text += QLatin1Char(' ');
    text += sentence;
}

}  // namespace

// The On flag chooses between the problem and the notice, so the two never appear together. The
// upgrade and the clearing are told after either.
QString HistoryStatusText(const RecordingStatus& status) {
    QString text;
    if (!status.On) {
        text = ProblemText(status);
        // Lost trials are told only while recording is off and only when above zero: Dropped 3
        // after a full disk gives the disk sentence, then "3 trials could not be kept."
        if (status.Dropped > 0) {
            Append(text, QCoreApplication::translate("HistoryMessages", "%1 trials could not be kept.")
                             .arg(status.Dropped));
        }
    } else {
        text = NoticeText(status);
    }
    // The second percent sign is followed by a space, so arg() leaves it as text and only %1 takes
    // Progress.Share(100).
    if (status.Upgrading) {
        Append(text, QCoreApplication::translate("HistoryMessages",
                                                 "Rivek is bringing the history up to date (%1% done), which takes a "
                                                 "while for a long one; the trials of the drill are written once it "
                                                 "is done.")
                         .arg(status.Progress.Share(100)));
    }
    // The clearing comes last, after any upgrade sentence; with nothing else to tell it stands
    // alone.
    if (status.Clearing) {
        Append(text, QCoreApplication::translate("HistoryMessages", "The history is being cleared…"));
    }
    // Empty when recording is on with no notice and neither an upgrade nor a clearing is under
    // way.
    return text;
}

}  // namespace rivek
