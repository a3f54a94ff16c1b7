// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Help menu: the user guide, opened by the desktop or
// else named in a box with its path, and the About box.
#include "window/main_form/form1.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#ifndef RIVEK_VERSION
#error "RIVEK_VERSION must be defined by the build"
#endif

namespace rivek {

QUrl TForm1::SupportPageAddress() {
    return QUrl::fromLocalFile(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                               QStringLiteral("/../share/doc/rivek/guide.html")));
}

QUrl TForm1::GuideInLanguage() {
    const QUrl english = SupportPageAddress();
    const QString folder = english.adjusted(QUrl::RemoveFilename).toLocalFile();
    // The loaded translation names the guide in its own language; without
    // one, or where that file is missing, the English guide opens.
    const QString translated =
        tr("guide.html", "the file name of the user guide in this language (guide-ja.html is the Japanese one)");
    if (translated.contains(QLatin1Char('/')) || !QFileInfo(folder + translated).isFile()) return english;
    return QUrl::fromLocalFile(folder + translated);
}

QString TForm1::AboutText() {
    // The window's own text, the same in every locale: it names the
    // support page's address, not the guide that Support Page opens in the
    // translation's language.
    return QStringLiteral("Rivek " RIVEK_VERSION " — a Morse code copy trainer, "
                          "written by the Rivek developers. Free software under the GNU "
                          "General Public License, version 3 or later.") +
           QStringLiteral("\n\n") + SupportPageAddress().toString();
}

void TForm1::S1Click() {
    const QUrl address = GuideInLanguage();
    // The desktop's opener is run here rather than through Qt's services,
    // which count it as done once it has started: xdg-open tells whether it
    // could open the guide only by its exit status (3: no program for the
    // file), and only when it ends, which may be once the browser it
    // started has closed.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Qt looks further ($BROWSER, a few browsers, the desktop's portal).
        if (!QDesktopServices::openUrl(address)) {
            ShowGuidePath(tr("No program was found to open the user guide."));
        }
        return;
    }
    // Not a child of the window: the opener, and the browser it may be
    // running, live on when Rivek closes. It deletes itself when it ends.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) process->deleteLater();
    });
    // The box opens from the event loop, not from inside the process's
    // signal.
    connect(process, &QProcess::finished, this,
            [this](int status, QProcess::ExitStatus how) {
                if (how == QProcess::NormalExit && status == 0) return;
                ShowGuidePath(how == QProcess::NormalExit
                                  ? tr("The desktop could not open the user guide (xdg-open ended with "
                                       "status %1).")
                                        .arg(status)
                                  : tr("The desktop could not open the user guide (xdg-open stopped "
                                       "unexpectedly)."));
            },
            Qt::QueuedConnection);
    connect(process, &QProcess::errorOccurred, this,
            [this](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart) return;
                ShowGuidePath(tr("The desktop could not open the user guide (xdg-open could not be started)."));
            },
            Qt::QueuedConnection);
    process->start(opener, {address.toString(QUrl::FullyEncoded)});
}

void TForm1::ShowGuidePath(const QString& why) {
    // Where the guide is, so that it can be opened by hand.
    const QString path = GuideInLanguage().toLocalFile();
    QMessageBox box(QMessageBox::Information, tr("Support Page"),
                    tr("%1 Open it in a web browser; it is here:\n\n%2").arg(why, path), QMessageBox::Close,
                    this);
    box.setObjectName(QStringLiteral("GuidePathBox"));
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton* copy = box.addButton(tr("Copy Path"), QMessageBox::ActionRole);
    box.setDefaultButton(copy);
    box.exec();
    if (box.clickedButton() == copy) QGuiApplication::clipboard()->setText(path);
}

void TForm1::About1Click() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("情報"), AboutText(), QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace rivek
