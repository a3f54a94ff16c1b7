// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/screen_reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>

#include "drill/spin_range.h"

namespace rivek {
namespace {

// Gives the announcer the Notification role and reports its current text as its accessible name,
// so a change of text is what a screen reader reads.
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(ResultAnnouncer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        // object() is the announcer given to the constructor, so the cast holds. Other kinds of
        // text come from the widget's defaults.
        if (t == QAccessible::Name) return static_cast<const ResultAnnouncer*>(object())->Text();
        return QAccessibleWidget::text(t);
    }
};

// Consulted by Qt when an object needs an accessible interface. It claims only ResultAnnouncer and
// returns nullptr for everything else, which leaves those to Qt's own interfaces.
QAccessibleInterface* RivekAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("rivek::ResultAnnouncer")) {
        if (auto* announcer = qobject_cast<ResultAnnouncer*>(object)) return new AnnouncerAccessible(announcer);
    }
    return nullptr;
}

// Finds the control by object name anywhere under form. A name that matches nothing is skipped
// silently.
void Name(QWidget& form, const char* objectName, const QString& name, const QString& description) {
    QWidget* control = form.findChild<QWidget*>(QString::fromLatin1(objectName));
    if (control == nullptr) return;
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

// Appends the bounds from RangeOf: a range of 5 to 50 reads "From 5 to 50.".
QString RangeText(Setting setting) {
    const SpinRange range = RangeOf(setting);
    return QCoreApplication::translate("ScreenReader", "From %1 to %2.").arg(range.minimum).arg(range.maximum);
}

}  // namespace

// Every text is translated in the ScreenReader context, and each spin box's description ends with
// its range.
void NameMainWindowControls(QWidget& form) {
    Name(form, "Edit1", QCoreApplication::translate("ScreenReader", "Answer"),
         QCoreApplication::translate(
             "ScreenReader",
             "Type the group you heard and press Enter: the answer is checked and the next group sounds."));
    Name(form, "RichEdit1", QCoreApplication::translate("ScreenReader", "Result"),
         QCoreApplication::translate(
             "ScreenReader",
             "Line 1 is the group sent, line 2 your answer corrected: wrong characters red and underlined, "
             "missing ones blue and struck through."));
    Name(form, "SpinEdit1", QCoreApplication::translate("ScreenReader", "Frequency in hertz"),
         QCoreApplication::translate("ScreenReader", "The pitch of the tone.") + QLatin1Char(' ') +
             RangeText(Setting::Frequency));
    Name(form, "SpinEdit2", QCoreApplication::translate("ScreenReader", "Speed in PARIS characters per minute"),
         QCoreApplication::translate("ScreenReader", "How fast the characters are sent.") + QLatin1Char(' ') +
             RangeText(Setting::Speed));
    Name(form, "SpinEdit3", QCoreApplication::translate("ScreenReader", "Characters per group"),
         QCoreApplication::translate("ScreenReader", "How many characters each group has.") + QLatin1Char(' ') +
             RangeText(Setting::GroupLength));
    Name(form, "Button1", QCoreApplication::translate("ScreenReader", "Reset"),
         QCoreApplication::translate("ScreenReader", "Starts a new drill: the counts go back to nothing."));
    Name(form, "CheckBox1", QCoreApplication::translate("ScreenReader", "Abbreviated numerals"),
         QCoreApplication::translate("ScreenReader", "Sends the digits in their short forms, as cut numbers."));
}

ResultAnnouncer::ResultAnnouncer(QWidget* parent) : QWidget(parent) {
    // Installed here, before any accessible interface for this widget can be requested, so that Qt
    // asks RivekAccessible for it.
    InstallAccessibleObjects();
    setObjectName(QStringLiteral("TrialResult"));
    setFocusPolicy(Qt::NoFocus);
    // No size: it draws nothing, and takes no click.
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ResultAnnouncer::Announce(const QString& text) {
    // Empty text is ignored, so the last announcement stays as the name.
    if (text.isEmpty()) return;
    text_ = text;
    // NameChanged tells assistive tools that text() now returns the new announcement.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    // Shown anew, as a notification pops up: the event screen readers speak.
    if (isVisible()) {
        hide();
        show();
    }
}

void InstallAccessibleObjects() {
    // Guarded so that several announcers, each calling this from its constructor, install the
    // factory only once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(RivekAccessible);
}

}  // namespace rivek
