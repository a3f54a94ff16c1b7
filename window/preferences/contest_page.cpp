// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preferences/contest_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <string>
#include <string_view>

#include "window/parts/dialog_parts.h"
#include "contest/pileup.h"
#include "window/parts/translated_text.h"

namespace rivek {
namespace {

// The hint of the row kept under `name` in rivek.conf.
QString RowHint(std::string_view name) {
    // The first row whose key name matches; no match gives an empty hint.
    for (const SettingRow<ContestSettings>& row : kContestRows) {
        if (row.Key.Name == name) return Translated(row.Look.Hint);
    }
    return {};
}

}  // namespace

ContestPage::ContestPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ContestPage"));
    auto* layout = new QVBoxLayout(this);

    // The settings' boxes from their rows; the call's field is made here.
    RowBoxes boxes(this, layout);
    // The callback builds the call's field itself, and its return value stands as that row's
    // control. The validator allows lowercase letters, because the textChanged handler below turns
    // them into capitals.
    boxes.Place<ContestSettings>(fields_, kContestRows, [this](const SettingRow<ContestSettings>& row, QFormLayout* form) {
        QWidget* box = form->parentWidget();
        call_ = Named(new QLineEdit(box), "MyCall");
        call_->setMaxLength(15);
        call_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9/]*")), call_));
        call_->setPlaceholderText(tr("JA1ABC"));
        form->addRow(Translated(row.Look.Title), call_);
        callHint_ = Named(Hint({}, box, {call_}), "MyCallHint");
        form->addRow(callHint_);
        return call_;
    });
    boxes.Finish();
    layout->addStretch(1);
    // Controls are looked up only after Finish has built every row. ShowStyle dereferences each of
    // them.
    style_ = qobject_cast<QComboBox*>(fields_.Control("Style"));
    zone_ = fields_.Control(&ContestSettings::MyZone);
    prefecture_ = fields_.Control(&ContestSettings::MyPrefecture);
    power_ = fields_.Control("MyPower");

    connect(style_, &QComboBox::currentIndexChanged, this, &ContestPage::ShowStyle);
    // setText would move the cursor to the end, so its position is saved and restored. The
    // textChanged signal that setText raises finds the text already in capitals, so it does not
    // loop.
    connect(call_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = call_->cursorPosition();
            call_->setText(upper);
            call_->setCursorPosition(at);
        }
        ShowCallHint();
    });
    // The defaults run through Show, so the style's switches and the call's hint are set from the
    // start.
    Show({});
}

// The call is not one of fields_' rows, so it is set here separately. ShowStyle must run after
// fields_.Show so that it reads the style just shown.
void ContestPage::Show(const ContestSettings& shown) {
    const ContestSettings settings = LimitContest(shown);
    fields_.Show(settings);
    call_->setText(QString::fromStdString(settings.MyCall));
    ShowStyle();
    ShowCallHint();
}

ContestSettings ContestPage::Settings() const {
    ContestSettings settings;
    fields_.Read(settings);
    const std::string call = call_->text().toUpper().toStdString();
    // A field holding an invalid call, such as a lone "/", saves no call at all.
    settings.MyCall = ValidCall(call) ? call : std::string();
    return LimitContest(settings);
}

void ContestPage::ShowStyle() {
    ContestSettings shown;
    // Reads every field just to get the style shown now, which may not be saved yet.
    fields_.Read(shown);
    const ContestStyle style = shown.Style;
    // CQ WW enables only the zone; All JA enables the prefecture and the power; any other style
    // disables all three.
    zone_->setEnabled(style == ContestStyle::CqWw);
    prefecture_->setEnabled(style == ContestStyle::AllJa);
    power_->setEnabled(style == ContestStyle::AllJa);
}

void ContestPage::ShowCallHint() {
    const std::string call = call_->text().toUpper().toStdString();
    QString text = RowHint("MyCall");
    // An empty field shows the plain hint. Otherwise an invalid call is quoted as typed, ahead of
    // that hint.
    if (!call.empty() && !ValidCall(call)) {
        text = tr("“%1” is no call yet: %2").arg(call_->text(), text);
    }
    SetHintText(callHint_, text);
}

}  // namespace rivek
