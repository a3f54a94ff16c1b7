// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_form/trial_result_text.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdint>

#include "platform/shift_jis.h"

namespace rivek {
namespace {

// A character as a screen reader should say it.
QString Spoken(const std::string& cp932) {
    // A blank is said as the translated word "space"; any other character is converted from code
    // page 932 to UTF-8.
    if (cp932 == " ") return QCoreApplication::translate("TrialResult", "space");
    return QString::fromUtf8(Cp932ToUtf8(cp932));
}

}  // namespace

// Wrong and extra characters both add to the wrong count; the details keep the order of the
// outcomes, and a right character adds nothing.
QString TrialResultText(const std::vector<CharOutcome>& outcomes, const DrillCounters& counters) {
    int wrong = 0;
    int missing = 0;
    QStringList details;
    for (const CharOutcome& outcome : outcomes) {
        switch (outcome.Result) {
        case CharResult::Right: break;
        case CharResult::Wrong:
            ++wrong;
            // The sent character comes first: "K taken for R" means K was sent and R typed.
            details << QCoreApplication::translate("TrialResult", "%1 taken for %2")
                           .arg(Spoken(outcome.Sent), Spoken(outcome.Typed));
            break;
        case CharResult::Missing:
            ++missing;
            details << QCoreApplication::translate("TrialResult", "%1 missing").arg(Spoken(outcome.Sent));
            break;
        case CharResult::Extra:
            ++wrong;
            details << QCoreApplication::translate("TrialResult", "%1 typed too many").arg(Spoken(outcome.Typed));
            break;
        }
    }
    // The penalty counts the drill's totals, not just this trial; 64 bits keep three times a large
    // total from overflowing, and 3 wrong with 3 missing give 12.
    const std::int64_t penalty =
        3 * static_cast<std::int64_t>(counters.WrongTotal) + static_cast<std::int64_t>(counters.MissingTotal);
    const QString penaltyText = QCoreApplication::translate("TrialResult", "penalty so far %1").arg(penalty);
    // With no details, every outcome was right, or there were none.
    if (details.isEmpty()) return QCoreApplication::translate("TrialResult", "All right; %1").arg(penaltyText);
    // The %n forms let each language use its own plural for the counts.
    return QCoreApplication::translate("TrialResult", "%1, %2: %3; %4")
        .arg(QCoreApplication::translate("TrialResult", "%n wrong", nullptr, wrong),
             QCoreApplication::translate("TrialResult", "%n missing", nullptr, missing),
             details.join(QCoreApplication::translate("TrialResult", ", ")), penaltyText);
}

}  // namespace rivek
