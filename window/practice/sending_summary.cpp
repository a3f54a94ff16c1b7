// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/sending_summary.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

#include "window/parts/dialog_parts.h"
#include "window/parts/fist_view.h"

namespace rivek {
namespace {

// At most this many mis-sent characters are listed, in the order the summary's MisSent gives them;
// the rest are left out.
constexpr std::size_t kShownMisSent = 5;

}  // namespace

SendingSummaryDialog::SendingSummaryDialog(const SendingSummary& summary, const QString& material,
                                           std::vector<TimingStrip> strips, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("SendingSummary"));
    setWindowTitle(tr("Sending Session Summary"));
    auto* layout = new QVBoxLayout(this);
    // A count of exactly 1 takes the singular wording.
    const QString trials = summary.Trials == 1 ? tr("1 trial") : tr("%1 trials").arg(summary.Trials);
    // The material's name leads the heading when it has one, as "%1: %2 in %3". Otherwise the
    // heading is only the trials and the time.
    layout->addWidget(SummaryLine(this, "SendingHeading",
                           material.isEmpty() ? tr("%1 in %2").arg(trials, MinutesAndSeconds(summary.LengthMs))
                                              : tr("%1: %2 in %3").arg(material, trials, MinutesAndSeconds(summary.LengthMs))));
    // This only happens when characters were sent, which keeps the division away from zero. With
    // nothing sent, earlier_ stays null and ShowEarlierSessions does nothing. Example: 45 right of
    // 50 sent gives 90 %.
    if (summary.Sent > 0) {
        percent_ = 100.0 * summary.Right / summary.Sent;
        layout->addWidget(SummaryLine(this, "SendingRight",
                               tr("%1 % of the characters read as sent (%2 of %3); wrong %4, missing %5.")
                                   .arg(SummaryPercent(percent_))
                                   .arg(summary.Right)
                                   .arg(summary.Sent)
                                   .arg(summary.WrongTotal)
                                   .arg(summary.MissingTotal)));
        earlier_ = SummaryLine(this, "SendingEarlier",
                               QCoreApplication::translate("rivek::SessionSummary",
                                                           "Earlier sessions of this material: asking the history…"));
        layout->addWidget(earlier_);
    }
    const QString fist = FistLine(summary.Fist);
    layout->addWidget(SummaryLine(this, "SendingFistLine", fist.isEmpty() ? tr("Nothing was keyed.") : fist));
    QStringList misSent;
    for (const MisSentCharacter& character : summary.Fist.MisSent) {
        if (static_cast<std::size_t>(misSent.size()) >= kShownMisSent) break;
        // An empty ReadAs means Rivek read nothing for the character sent.
        misSent << (character.ReadAs.empty()
                        ? tr("%1 not read (%2×)").arg(ShownCharacter(character.Sent)).arg(character.Count)
                        : tr("%1 read as %2 (%3×)")
                              .arg(ShownCharacter(character.Sent), ShownCharacter(character.ReadAs))
                              .arg(character.Count));
    }
    if (!misSent.isEmpty()) {
        layout->addWidget(SummaryLine(this, "SendingMisSent", tr("Most often mis-sent: %1.").arg(misSent.join(QStringLiteral(", ")))));
    }
    // The heading and the view appear only when there are strips to show.
    if (!strips.empty()) {
        layout->addWidget(SummaryLine(this, "SendingStripsHeading", tr("Your least even characters, as keyed above good timing:")));
        auto* view = new TimingStripView(this);
        view->SetStrips(std::move(strips));
        layout->addWidget(view);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(tr("&Next Session"), QDialogButtonBox::AcceptRole);
    next->setObjectName(QStringLiteral("NextSession"));
    next->setDefault(true);
    buttons->addButton(QDialogButtonBox::Close);
    // NextSessionRequested is emitted before close(), so receivers run while the dialog is still
    // open.
    connect(next, &QPushButton::clicked, this, [this] {
        emit NextSessionRequested();
        close();
    });
    // The Close button has the reject role, and reject() also answers Escape.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

void SendingSummaryDialog::ShowEarlierSessions(const std::vector<double>& earlierNewestFirst) {
    // This replaces the "asking the history" placeholder. It is a no-op when nothing was sent,
    // because then the label was never made.
    if (earlier_ != nullptr) earlier_->setText(EarlierSessionsLine(percent_, earlierNewestFirst));
}

// The text of every label and the accessible description of each strip view, joined one per line
// in findChildren order.
QString SendingSummaryDialog::Text() const {
    QStringList texts;
    for (const QLabel* label : findChildren<QLabel*>()) texts << label->text();
    for (const TimingStripView* view : findChildren<TimingStripView*>()) texts << view->accessibleDescription();
    return texts.join(QLatin1Char('\n'));
}

}  // namespace rivek
