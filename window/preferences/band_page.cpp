// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preferences/band_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <string_view>
#include <utility>
#include <variant>

#include "tone/band_presets.h"
#include "window/parts/dialog_parts.h"
#include "window/parts/translated_text.h"

namespace rivek {
namespace {

// A form whose fields take the width of their column under every style:
// some (Adwaita) leave a field at its size hint, which cuts the first
// glyph of a Japanese "オフ" in the narrowest of them.
QFormLayout* Form(QGroupBox* group) {
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

// The object name of a row's control: its key in rivek.conf, or the name
// it has always had where they differ.
const char* ControlName(const SettingKey& key) {
    static constexpr std::pair<std::string_view, const char*> kNames[] = {
        {"FadingRate", "Qsb"}, {"FlutterRate", "Flutter"}, {"FadingDepthDb", "FadingDepth"},
        {"JitterPercent", "Jitter"}};
    for (const auto& [conf, name] : kNames) {
        if (key.Name == conf) return name;
    }
    return key.Name.data();
}

// Places a row's control in `form`: a check box alone, titled by the row,
// any other beside the row's title.
template <typename Group>
void Place(RowFields<Group>& fields, const SettingRow<Group>& row, QFormLayout* form) {
    QWidget* control = fields.Add(row, form->parentWidget(), ControlName(row.Key));
    if (std::holds_alternative<bool Group::*>(row.Field)) {
        form->addRow(control);
    } else {
        form->addRow(Translated(row.Look.Title), control);
    }
}

}  // namespace

BandPage::BandPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BandPage"));
    auto* layout = new QVBoxLayout(this);

    auto* presetRow = new QHBoxLayout;
    preset_ = Named(new QComboBox(this), "BandPreset");
    for (const BandPreset& preset : BandPresets()) {
        preset_->addItem(Translated(preset.Title),
                         QString::fromLatin1(preset.Key.data(), static_cast<qsizetype>(preset.Key.size())));
    }
    preset_->addItem(tr("Custom"));
    auto* presetLabel = new QLabel(tr("&Conditions:"), this);
    presetLabel->setBuddy(preset_);
    presetRow->addWidget(presetLabel);
    presetRow->addWidget(preset_, 1);
    layout->addLayout(presetRow);
    summary_ = Named(Hint({}, this, {preset_}), "BandSummary");
    // Room for the longest summary from the start, so that the page does
    // not have to grow under it when a preset is chosen.
    summary_->setMinimumHeight(4 * summary_->fontMetrics().lineSpacing() + 4);
    summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(summary_);

    // Noise in the receiver: the switch, the ratio and the filter on a line.
    auto* noiseGroup = Named(new QGroupBox(tr("Noise"), this), "NoiseGroup");
    auto* noiseForm = Form(noiseGroup);
    noise_ = static_cast<QCheckBox*>(fields_.Add(RowOf(&BandConditions::Noise), noiseGroup, "Noise"));
    const SettingRow<BandConditions>& snrRow = RowOf(&BandConditions::SnrDb);
    snr_ = fields_.Add(snrRow, noiseGroup, "SignalToNoise");
    auto* noiseRow = new QHBoxLayout;
    noiseRow->addWidget(noise_);
    noiseRow->addWidget(snr_);
    noiseRow->addWidget(new QLabel(Translated(snrRow.Look.Title), noiseGroup), 1);
    noiseForm->addRow(noiseRow);
    const SettingRow<BandConditions>& bandwidthRow = RowOf(&BandConditions::BandwidthHz);
    QWidget* bandwidth = fields_.Add(bandwidthRow, noiseGroup, "Bandwidth");
    noiseForm->addRow(Translated(bandwidthRow.Look.Title), bandwidth);
    noiseForm->addRow(Hint(Translated(snrRow.Look.Hint), noiseGroup, {noise_, snr_, bandwidth}));
    connect(noise_, &QCheckBox::toggled, snr_, &QWidget::setEnabled);
    layout->addWidget(noiseGroup);

    // Everything else of the path, in the rows' order, but the fades'
    // depth, which serves fading and flutter alike, after both.
    auto* pathGroup = Named(new QGroupBox(tr("Fading and interference"), this), "PathGroup");
    auto* pathForm = Form(pathGroup);
    for (const SettingRow<BandConditions>& row : kBandRows) {
        const auto* member = std::get_if<double BandConditions::*>(&row.Field);
        if (row.Key.Name == "Noise" || row.Key.Name == "SignalToNoiseDb" || row.Key.Name == "BandwidthHz" ||
            (member && *member == &BandConditions::FadingDepthDb)) {
            continue;
        }
        Place(fields_, row, pathForm);
        if (member && *member == &BandConditions::FlutterHz) {
            Place(fields_, RowOf(&BandConditions::FadingDepthDb), pathForm);
        }
    }
    // The fist, the sender's hand.
    auto* fistGroup = Named(new QGroupBox(tr("The sender's fist"), this), "FistGroup");
    auto* fistForm = Form(fistGroup);
    for (const SettingRow<FistSettings>& row : kFistRows) Place(fistFields_, row, fistForm);
    layout->addWidget(pathGroup);
    layout->addWidget(fistGroup);
    layout->addStretch();

    connect(preset_, &QComboBox::activated, this, &BandPage::ApplyPreset);
    fields_.OnChange(this, &BandPage::FieldChanged);
    fistFields_.OnChange(this, &BandPage::FieldChanged);
    Show(BandConditions{}, FistSettings{});
}

void BandPage::Show(const BandConditions& given, const FistSettings& fist) {
    const BandConditions c = LimitedToRanges(given);
    showing_ = true;
    fields_.Show(c);
    fistFields_.Show(LimitedToRanges(fist));
    snr_->setEnabled(c.Noise);
    showing_ = false;
    FieldChanged();
}

BandConditions BandPage::Conditions() const {
    BandConditions c;
    fields_.Read(c);
    return LimitedToRanges(c);
}

FistSettings BandPage::Fist() const {
    FistSettings fist;
    fistFields_.Read(fist);
    return LimitedToRanges(fist);
}

void BandPage::ApplyPreset(int index) {
    const auto presets = BandPresets();
    if (index < 0 || static_cast<std::size_t>(index) >= presets.size()) return;
    Show(presets[static_cast<std::size_t>(index)].Conditions, presets[static_cast<std::size_t>(index)].Fist);
}

void BandPage::FieldChanged() {
    if (showing_) return;
    const BandConditions now = Conditions();
    const FistSettings fist = Fist();
    const auto presets = BandPresets();
    int index = static_cast<int>(presets.size());  // Custom
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (LimitedToRanges(presets[i].Conditions) == now && LimitedToRanges(presets[i].Fist) == fist) {
            index = static_cast<int>(i);
        }
    }
    preset_->setCurrentIndex(index);
    if (!OnTheAir(now) && !FistOn(fist)) {
        SetHintText(summary_, tr("Everything off: Rivek's own clean tone, exactly as always."));
    } else if (!OnTheAir(now)) {
        SetHintText(summary_, tr("A human fist on a clean band: only the lengths of the elements and the gaps change."));
    } else {
        SetHintText(summary_, tr("On the air: heard through a receiver's filter at the pitch, about 6 dB quieter "
                             "than the clean tone. Hear Again repeats the very same noise."));
    }
}

}  // namespace rivek
