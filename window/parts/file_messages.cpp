// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/file_messages.h"

#include <QCoreApplication>

#include <cstring>

#include <QDir>

#include "drill/practice_audio.h"

namespace rivek {
namespace {

// Each text goes to translate() whole and as a literal, where Qt's lupdate
// finds it.
QString SystemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

// Maps each FileProblem to a lower-case phrase meant to sit inside a sentence. None gives an empty
// string. System gives the C library's text for the stored error number.
QString FileErrorReason(const FileError& error) {
    switch (error.Problem) {
    case FileProblem::None: return {};
    case FileProblem::NotARegularFile: return QCoreApplication::translate("rivek::FileMessages", "not a regular file");
    case FileProblem::StandardOutputClosed:
        return QCoreApplication::translate("rivek::FileMessages", "standard output is closed");
    case FileProblem::LinkNotFollowed:
        return QCoreApplication::translate("rivek::FileMessages",
                                           "not followed: a link that another user owns, in a folder where "
                                           "everyone may add files");
    case FileProblem::LinkUnreadable:
        return QCoreApplication::translate("rivek::FileMessages", "a link that cannot be read");
    case FileProblem::TooManyLinks:
        return QCoreApplication::translate("rivek::FileMessages", "too many levels of symbolic links");
    case FileProblem::SwappedForLink:
        return QCoreApplication::translate("rivek::FileMessages",
                                           "replaced by a symbolic link while it was being opened");
    case FileProblem::SwappedForFile:
        return QCoreApplication::translate("rivek::FileMessages",
                                           "replaced by another file while it was being opened");
    case FileProblem::IsFolder: return QCoreApplication::translate("rivek::FileMessages", "is a folder");
    case FileProblem::NoFolder: return QCoreApplication::translate("rivek::FileMessages", "folder does not exist");
    case FileProblem::Stopped: return QCoreApplication::translate("rivek::FileMessages", "stopped");
    // strerror's text is in the C locale's encoding, so it is decoded as local 8-bit rather than
    // UTF-8.
    case FileProblem::System: return SystemText(error.SystemError);
    }
    // Reached only for a value no case above names.
    return {};
}

// File problems take the file layer's phrasing. For Encoder, the library's own message is
// preferred, untranslated, and the generic phrase is used only when that message is empty.
QString SoundFileErrorReason(const SoundFileError& error) {
    switch (error.Problem) {
    case SoundFileProblem::None: return {};
    case SoundFileProblem::File: return FileErrorReason(error.File);
    case SoundFileProblem::TooLongForWav:
        return QCoreApplication::translate("rivek::FileMessages", "too long for a WAV file");
    case SoundFileProblem::Encoder:
        // The library's own words, in English, when it gave any.
        if (!error.LibraryText.empty()) return QString::fromStdString(error.LibraryText);
        return QCoreApplication::translate("rivek::FileMessages", "the sound file library could not encode the audio");
    case SoundFileProblem::SameFile:
        return QCoreApplication::translate("rivek::FileMessages",
                                           "the answer key and the audio would be the same file");
    case SoundFileProblem::Failed:
        return QCoreApplication::translate("rivek::FileMessages", "the file could not be written");
    }
    return {};
}

// Trims the reason and substitutes a generic phrase when nothing is left, so text[0] always
// exists. The first letter is then capitalised and the reason is wrapped in the translated "%1."
// template. The template's last character is compared with the reason's ending, so "folder does
// not exist" becomes "Folder does not exist." and a system message already ending in a full stop
// is not given a second one.
QString ReasonSentence(const QString& reason) {
    QString text = reason.trimmed();
    if (text.isEmpty()) text = QCoreApplication::translate("rivek::FileMessages", "the file could not be written");
    text[0] = text[0].toUpper();
    const QString sentence = QCoreApplication::translate("rivek::FileMessages", "%1.", "a reason as a sentence");
    // The system's words may end in a full stop of their own.
    return text.endsWith(sentence.right(1)) ? text : sentence.arg(text);
}

// Shows at most two units, chosen by the largest non-zero part of AudioDurationOf's split. From
// one hour up, the seconds are dropped and the minutes padded: "1 h 02 min". Below an hour it
// gives "12 min 30 s", and below a minute just "14 s".
QString DurationText(std::int64_t samples) {
    const AudioDuration duration = AudioDurationOf(samples);
    if (duration.Hours > 0) {
        return QCoreApplication::translate("rivek::FileMessages", "%1 h %2 min", "hours and minutes of audio")
            .arg(duration.Hours)
            .arg(duration.Minutes, 2, 10, QLatin1Char('0'));
    }
    if (duration.Minutes > 0) {
        return QCoreApplication::translate("rivek::FileMessages", "%1 min %2 s", "minutes and seconds of audio")
            .arg(duration.Minutes)
            .arg(duration.Seconds);
    }
    return QCoreApplication::translate("rivek::FileMessages", "%1 s", "seconds of audio").arg(duration.Seconds);
}

// An empty folder is named as "the current folder". Any other is decoded from local 8-bit and
// shown with the platform's separators, such as backslashes on Windows. Each problem becomes one
// sentence naming it, and None gives an empty string.
QString CharSetWriteText(const CharSetWrite& written) {
    const QString folder = written.Folder.empty()
                               ? QCoreApplication::translate("rivek::FileMessages", "the current folder")
                               : QDir::toNativeSeparators(QString::fromLocal8Bit(written.Folder));
    switch (written.Problem) {
    case CharSetWriteProblem::None: return {};
    case CharSetWriteProblem::OldNotReadable:
        return QCoreApplication::translate("rivek::FileMessages",
                                           "Rivek.dat in %1 is not a file Rivek can read whole (it may be larger "
                                           "than 16 MB, or a link that another user planted in a folder everyone "
                                           "may write to), so no copy of it could be kept; it was left as it is.")
            .arg(folder);
    case CharSetWriteProblem::BackupNotWritten:
        return QCoreApplication::translate("rivek::FileMessages",
                                           "The copy Rivek.dat.bak of your Rivek.dat could not be written in %1, "
                                           "so Rivek.dat was left as it is.")
            .arg(folder);
    case CharSetWriteProblem::NotWritten:
        return QCoreApplication::translate("rivek::FileMessages",
                                           "Rivek.dat could not be written in %1 (the folder or the file may be "
                                           "read-only, or the disk full); it stays as it was.")
            .arg(folder);
    }
    return {};
}

}  // namespace rivek
