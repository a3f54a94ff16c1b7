// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_form/screen_reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWindow>

#include "drill/spin_range.h"

namespace rivek {
namespace {

// The accessible object Qt is given for a ResultAnnouncer: role Notification, on the announcer
// widget itself, so the events Announce() raises on the widget reach this object.
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(ResultAnnouncer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        // The name is read from the announcer at each query, so a query after Announce() gets the
        // new text; object() is the announcer passed to the constructor, which makes the cast
        // hold. Other texts come from QAccessibleWidget.
        if (t == QAccessible::Name) return static_cast<const ResultAnnouncer*>(object())->Text();
        return QAccessibleWidget::text(t);
    }
};

// A menu's or the menu bar's item, as Qt's own presents it (a name, its
// keys, its state, its submenu, press or open), with a description: the
// action's status tip. Qt's own item has no description, and Qt 6.4 gives
// an action no accessible description of its own.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Both are guarded pointers: if the action or its menu is destroyed, the pointer becomes null
    // and isValid() turns false.
    MenuItemAccessible(QAction* action, QWidget* owner) : action_(action), owner_(owner) {}

    bool isValid() const override { return action_ && owner_; }
    QObject* object() const override { return action_; }
    // A popup menu has its own window handle; a menu bar has none, so its top-level window's
    // handle is used.
    QWindow* window() const override {
        if (!owner_) return nullptr;
        if (QWindow* own = owner_->windowHandle()) return own;
        return owner_->window()->windowHandle();
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    // The only child an item can have is the submenu its action opens.
    int childCount() const override { return action_ && action_->menu() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(action_->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && childCount() == 1 && child->object() == action_->menu() ? 0 : -1;
    }
    // Points and rect() are in screen coordinates; only a point inside the open submenu finds it.
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* submenu = child(0);
        return submenu != nullptr && submenu->rect().contains(x, y) ? submenu : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (!action_) return QString();
        switch (t) {
        // The name is the text without its "&" markers; the description is the status tip, which
        // the header asks to be worded in the user's language.
        case QAccessible::Name: return WithoutAccessKey(action_->text());
        case QAccessible::Description: return action_->statusTip();
        // A real shortcut wins; without one, the Alt key and the letter after "&" are given, so
        // "Practice (&P)" gives Alt and P.
        case QAccessible::Accelerator:
            if (!action_->shortcut().isEmpty()) return action_->shortcut().toString(QKeySequence::NativeText);
            return AccessKey(action_->text());
        default: return QString();
        }
    }
    // The names follow the action's text, so a screen reader cannot change them.
    void setText(QAccessible::Text, const QString&) override {}

    // An item whose action or menu has gone (isValid() false) tells nothing
    // more.
    QRect rect() const override {
        // The action's place in its bar or menu is moved to the screen by the owner's origin.
        if (!isValid()) return {};
        QRect place;
        if (auto* bar = qobject_cast<QMenuBar*>(owner_)) place = bar->actionGeometry(action_);
        if (auto* menu = qobject_cast<QMenu*>(owner_)) place = menu->actionGeometry(action_);
        return place.translated(owner_->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Hidden if either the action or the menu showing it is hidden.
        state.invisible = !owner_->isVisible() || !action_->isVisible();
        const auto* bar = qobject_cast<QMenuBar*>(owner_);
        const auto* menu = qobject_cast<QMenu*>(owner_);
        // The highlighted item of its bar or menu counts as focused.
        state.focused = (bar != nullptr && bar->activeAction() == action_) ||
                        (menu != nullptr && menu->activeAction() == action_);
        // Every item of the same owner reports the same hot-tracking, taken from the style's
        // mouse-tracking hint.
        state.hotTracked = owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, owner_) != 0;
        // A separator is reported disabled as well as having role Separator.
        state.disabled = action_->isSeparator() || !action_->isEnabled();
        state.checkable = action_->isCheckable();
        state.checked = action_->isChecked();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        if (!action_ || action_->isSeparator()) return {};
        // An item with a submenu offers only showMenu, any other item only press, and a separator
        // nothing.
        return {action_->menu() != nullptr ? showMenuAction() : pressAction()};
    }
    // showMenu closes an open submenu; otherwise the item becomes the active action of its bar or
    // menu.
    void doAction(const QString& name) override {
        if (!isValid() || !action_->isEnabled()) return;
        if (name == pressAction()) {
            action_->trigger();
        } else if (name == showMenuAction() && action_->menu() != nullptr) {
            if (action_->menu()->isVisible()) {
                action_->menu()->hide();
            } else if (auto* bar = qobject_cast<QMenuBar*>(owner_)) {
                bar->setActiveAction(action_);
            } else if (auto* menu = qobject_cast<QMenu*>(owner_)) {
                menu->setActiveAction(action_);
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // "Practice (&P)" is read "Practice (P)"; "&&" is an "&".
    static QString WithoutAccessKey(const QString& text) {
        // "&&" gives one "&", a lone "&" is dropped, and an "&" at the very end ends the text:
        // "Save && &Quit" reads "Save & Quit".
        QString plain;
        for (qsizetype k = 0; k < text.size(); ++k) {
            if (text[k] == QLatin1Char('&') && ++k == text.size()) break;
            plain += text[k];
        }
        return plain;
    }
    // The key that picks the item in its open menu: Alt and the letter after "&".
    static QString AccessKey(const QString& text) {
        // Stopping at the last character leaves a trailing "&" with no key; "&&" is skipped as a
        // literal. The first single "&" decides, and its letter is upper-cased, so "&p" gives P.
        for (qsizetype k = 0; k + 1 < text.size(); ++k) {
            if (text[k] != QLatin1Char('&')) continue;
            if (text[k + 1] == QLatin1Char('&')) {
                ++k;
                continue;
            }
            return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + text[k + 1].toUpper();
        }
        return QString();
    }

    QPointer<QAction> action_;
    QPointer<QWidget> owner_;
};

// The menu or menu bar that shows `action`, or null.
QWidget* MenuOf(QAction* action) {
    // Of the widgets that show the action, the first menu or menu bar that still lists it is its
    // owner; an action shown in several menus is described under the first found.
    for (QObject* shown : action->associatedObjects()) {
        auto* widget = qobject_cast<QWidget*>(shown);
        if ((qobject_cast<QMenu*>(shown) != nullptr || qobject_cast<QMenuBar*>(shown) != nullptr) &&
            widget->actions().contains(action)) {
            return widget;
        }
    }
    return nullptr;
}

// The factory Qt asks for an object's interface; null leaves the object to Qt's own interfaces.
QAccessibleInterface* RivekAccessible(const QString& className, QObject* object) {
    // The class name includes the namespace, as the moc gives it.
    if (className == QLatin1String("rivek::ResultAnnouncer")) {
        if (auto* announcer = qobject_cast<ResultAnnouncer*>(object)) return new AnnouncerAccessible(announcer);
    }
    // Asked for each class an object is, "QAction" last but one: an
    // action in no menu is left to Qt.
    if (className == QLatin1String("QAction")) {
        if (auto* action = qobject_cast<QAction*>(object)) {
            if (QWidget* menu = MenuOf(action)) return new MenuItemAccessible(action, menu);
        }
    }
    return nullptr;
}

// The control is searched among all of the form's descendants; a name that matches none is skipped
// without a word.
void Name(QWidget& form, const char* objectName, const QString& name, const QString& description) {
    QWidget* control = form.findChild<QWidget*>(QString::fromLatin1(objectName));
    if (control == nullptr) return;
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

// The spoken range is the setting's own bounds, so a range of 1 to 10 reads "From 1 to 10."
QString RangeText(Setting setting) {
    const SpinRange range = RangeOf(setting);
    return QCoreApplication::translate("ScreenReader", "From %1 to %2.").arg(range.Minimum).arg(range.Maximum);
}

}  // namespace

// Each spin field's description ends with its range, so a screen reader hears the bounds along
// with the purpose.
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

// The factory is installed before anything asks for this widget's interface, so its first
// interface is already the notification.
ResultAnnouncer::ResultAnnouncer(QWidget* parent) : QWidget(parent) {
    InstallAccessibleObjects();
    setObjectName(QStringLiteral("TrialResult"));
    setFocusPolicy(Qt::NoFocus);
    // No size: it draws nothing, and takes no click.
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// An empty text returns at once: the previous text stays and nothing is announced.
void ResultAnnouncer::Announce(const QString& text) {
    if (text.isEmpty()) return;
    // The text is stored before the event, because the screen reader reads the new name back
    // through AnnouncerAccessible.
    text_ = text;
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    // Shown anew, as a notification pops up: the event screen readers speak.
    if (isVisible()) {
        // A hidden announcer gets only the name change; hiding and showing a visible one raises
        // the showing event that is spoken.
        hide();
        show();
    }
}

void InstallAccessibleObjects() {
    // One flag for the whole process, so each ResultAnnouncer can call it and the factory is still
    // installed once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(RivekAccessible);
}

}  // namespace rivek
