// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preferences/contest_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "window/parts/dialog_parts.h"
#include "contest/pileup.h"
#include "window/parts/translated_text.h"

namespace rivek {
namespace {

template <typename Value>
const SettingRow<ContestSettings>& Row(Value ContestSettings::*field) {
    return RowOf(field);
}

// The title of the row kept under `name` in rivek.conf.
QString RowTitle(std::string_view name) {
    for (const SettingRow<ContestSettings>& row : kContestRows) {
        if (row.Key.Name == name) return Translated(row.Look.Title);
    }
    return {};
}

QString RowHint(std::string_view name) {
    for (const SettingRow<ContestSettings>& row : kContestRows) {
        if (row.Key.Name == name) return Translated(row.Look.Hint);
    }
    return {};
}

QSpinBox* SpinOf(const SettingRow<ContestSettings>& row, QWidget* parent, const char* name) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(static_cast<int>(row.Range.Low), static_cast<int>(row.Range.High));
    spin->setSuffix(Translated(row.Look.Unit));
    if (!row.Look.Off.Empty()) spin->setSpecialValueText(Translated(row.Look.Off));
    return spin;
}

}  // namespace

ContestPage::ContestPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ContestPage"));
    auto* layout = new QVBoxLayout(this);

    auto* ladder = Named(new QGroupBox(tr("Callsign Ladder"), this), "LadderGroup");
    auto* ladderForm = new QFormLayout(ladder);
    ladderForm->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    const SettingRow<ContestSettings>& stepRow = Row(&ContestSettings::LadderStepCpm);
    step_ = SpinOf(stepRow, ladder, "LadderStep");
    ladderForm->addRow(Translated(stepRow.Look.Title), step_);
    ladderForm->addRow(Hint(Translated(stepRow.Look.Hint), ladder, {step_}));
    layout->addWidget(ladder);

    auto* pileup = Named(new QGroupBox(tr("Pile-up run"), this), "PileupGroup");
    auto* form = new QFormLayout(pileup);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    call_ = Named(new QLineEdit(pileup), "MyCall");
    call_->setMaxLength(15);
    call_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9/]*")), call_));
    call_->setPlaceholderText(tr("JA1ABC"));
    form->addRow(RowTitle("MyCall"), call_);
    callHint_ = Named(Hint({}, pileup, {call_}), "MyCallHint");
    form->addRow(callHint_);
    style_ = Named(new QComboBox(pileup), "ContestStyle");
    for (const ContestStyle style : kContestStyles) style_->addItem(Translated(ContestStyleTitle(style)), static_cast<int>(style));
    style_->setAccessibleDescription(tr("The contest whose exchange the callers and you send."));
    form->addRow(RowTitle("Style"), style_);
    zone_ = SpinOf(Row(&ContestSettings::MyZone), pileup, "MyZone");
    zone_->setAccessibleDescription(tr("The CQ zone you send in CQ WW; at 0 Rivek takes it from your call."));
    form->addRow(RowTitle("MyZone"), zone_);
    prefecture_ = SpinOf(Row(&ContestSettings::MyPrefecture), pileup, "MyPrefecture");
    prefecture_->setAccessibleDescription(tr("The prefecture number, 01 to 47, you send in the ALL JA."));
    form->addRow(RowTitle("MyPrefecture"), prefecture_);
    power_ = Named(new QComboBox(pileup), "MyPower");
    for (const char letter : kPowerLetters) power_->addItem(Translated(PowerTitle(letter)), QString(QChar(letter)));
    power_->setAccessibleDescription(tr("The power letter you send after your prefecture in the ALL JA."));
    form->addRow(RowTitle("MyPower"), power_);
    cut_ = Named(new QCheckBox(RowTitle("CutNumbers"), pileup), "CutNumbers");
    cut_->setAccessibleDescription(tr("Numbers are sent as operators send them to be quick: 5NN TT1 for 599 001."));
    form->addRow(cut_);
    activity_ = SpinOf(Row(&ContestSettings::Activity), pileup, "Activity");
    form->addRow(RowTitle("Activity"), activity_);
    form->addRow(Hint(RowHint("Activity"), pileup, {activity_}));
    minutes_ = SpinOf(Row(&ContestSettings::RunMinutes), pileup, "RunMinutes");
    minutes_->setAccessibleDescription(tr("A pile-up run ends after this many minutes, and its log is checked."));
    form->addRow(RowTitle("RunMinutes"), minutes_);
    layout->addWidget(pileup);
    layout->addStretch(1);

    connect(style_, &QComboBox::currentIndexChanged, this, &ContestPage::ShowStyle);
    connect(call_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = call_->cursorPosition();
            call_->setText(upper);
            call_->setCursorPosition(at);
        }
        ShowCallHint();
    });
    Show({});
}

void ContestPage::Show(const ContestSettings& shown) {
    const ContestSettings settings = LimitContest(shown);
    step_->setValue(settings.LadderStepCpm);
    call_->setText(QString::fromStdString(settings.MyCall));
    style_->setCurrentIndex(style_->findData(static_cast<int>(settings.Style)));
    activity_->setValue(settings.Activity);
    cut_->setChecked(settings.CutNumbers);
    zone_->setValue(settings.MyZone);
    prefecture_->setValue(settings.MyPrefecture);
    power_->setCurrentIndex(power_->findData(QString(QChar(settings.MyPower))));
    minutes_->setValue(settings.RunMinutes);
    ShowStyle();
    ShowCallHint();
}

ContestSettings ContestPage::Settings() const {
    ContestSettings settings;
    settings.LadderStepCpm = step_->value();
    const std::string call = call_->text().toUpper().toStdString();
    settings.MyCall = ValidCall(call) ? call : std::string();
    settings.Style = static_cast<ContestStyle>(style_->currentData().toInt());
    settings.Activity = activity_->value();
    settings.CutNumbers = cut_->isChecked();
    settings.MyZone = zone_->value();
    settings.MyPrefecture = prefecture_->value();
    const QString power = power_->currentData().toString();
    settings.MyPower = power.isEmpty() ? 'M' : static_cast<char>(power[0].toLatin1());
    settings.RunMinutes = minutes_->value();
    return LimitContest(settings);
}

void ContestPage::ShowStyle() {
    const auto style = static_cast<ContestStyle>(style_->currentData().toInt());
    zone_->setEnabled(style == ContestStyle::CqWw);
    prefecture_->setEnabled(style == ContestStyle::AllJa);
    power_->setEnabled(style == ContestStyle::AllJa);
}

void ContestPage::ShowCallHint() {
    const std::string call = call_->text().toUpper().toStdString();
    QString text = RowHint("MyCall");
    if (!call.empty() && !ValidCall(call)) {
        text = tr("“%1” is no call yet: %2").arg(call_->text(), text);
    }
    SetHintText(callHint_, text);
}

}  // namespace rivek
