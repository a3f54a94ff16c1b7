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

#include <cmath>

#include "tone/band_presets.h"
#include "window/parts/dialog_parts.h"

namespace rivek {
namespace {

// The presets' titles, which BandPage translates in the context
// "BandPreset", for the translators' tools.
[[maybe_unused]] constexpr const char* kPresetTitles[] = {
    QT_TRANSLATE_NOOP("BandPreset", "Clean"),         QT_TRANSLATE_NOOP("BandPreset", "Quiet band"),
    QT_TRANSLATE_NOOP("BandPreset", "Weak DX"),       QT_TRANSLATE_NOOP("BandPreset", "Summer static"),
    QT_TRANSLATE_NOOP("BandPreset", "Busy contest"),  QT_TRANSLATE_NOOP("BandPreset", "Hand key"),
};

// A form whose fields take the width of their column under every style:
// some (Adwaita) leave a field at its size hint, which cuts the first
// glyph of a Japanese "オフ" in the narrowest of them.
QFormLayout* Form(QGroupBox* group) {
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

// A field whose lowest value means the condition is off, and says so.
template <typename Box>
void OffAtLowest(Box* box, const QString& off) {
    box->setSpecialValueText(off);
}

}  // namespace

BandPage::BandPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BandPage"));
    auto* layout = new QVBoxLayout(this);

    auto* presetRow = new QHBoxLayout;
    preset_ = Named(new QComboBox(this), "BandPreset");
    for (const BandPreset& preset : BandPresets()) {
        preset_->addItem(QCoreApplication::translate("BandPreset", preset.Title.data()),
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

    // Noise in the receiver.
    auto* noiseGroup = Named(new QGroupBox(tr("Noise"), this), "NoiseGroup");
    auto* noiseForm = Form(noiseGroup);
    noise_ = Named(new QCheckBox(tr("&Noise at"), noiseGroup), "Noise");
    snr_ = Named(new QDoubleSpinBox(noiseGroup), "SignalToNoise");
    snr_->setRange(kMinSnrDb, kMaxSnrDb);
    snr_->setDecimals(1);
    snr_->setSingleStep(1);
    snr_->setSuffix(tr(" dB"));
    snr_->setAccessibleName(tr("Signal-to-noise ratio"));
    auto* noiseRow = new QHBoxLayout;
    noiseRow->addWidget(noise_);
    noiseRow->addWidget(snr_);
    noiseRow->addWidget(new QLabel(tr("signal-to-noise ratio"), noiseGroup), 1);
    noiseForm->addRow(noiseRow);
    bandwidth_ = Named(new QComboBox(noiseGroup), "Bandwidth");
    for (const std::int32_t hz : kReceiverBandwidthsHz) bandwidth_->addItem(tr("%1 Hz").arg(hz), hz);
    noiseForm->addRow(tr("Receiver &filter:"), bandwidth_);
    noiseForm->addRow(Hint(tr("The ratio is the tone's power while the key is down over the noise's power "
                              "in 500 Hz, whatever the filter: a narrower filter lets less noise through."),
                           noiseGroup, {noise_, snr_, bandwidth_}));
    connect(noise_, &QCheckBox::toggled, snr_, &QWidget::setEnabled);
    layout->addWidget(noiseGroup);

    // Fading, static, other stations.
    auto* pathGroup = Named(new QGroupBox(tr("Fading and interference"), this), "PathGroup");
    auto* pathForm = Form(pathGroup);
    qsb_ = Named(new QDoubleSpinBox(pathGroup), "Qsb");
    qsb_->setRange(0, kMaxQsbRateHz);
    qsb_->setDecimals(2);
    qsb_->setSingleStep(kMinQsbRateHz);
    qsb_->setSuffix(tr(" fades/s"));
    OffAtLowest(qsb_, tr("Off"));
    qsb_->setAccessibleDescription(
        tr("How often a slow fade takes the signal down, as on a long path; Off keeps it steady."));
    pathForm->addRow(tr("&Fading (QSB):"), qsb_);
    flutter_ = Named(new QSpinBox(pathGroup), "Flutter");
    flutter_->setRange(static_cast<int>(kMinFlutterHz) - 1, static_cast<int>(kMaxFlutterHz));
    flutter_->setSuffix(tr(" fades/s"));
    OffAtLowest(flutter_, tr("Off"));
    flutter_->setAccessibleDescription(
        tr("The fast fading of auroral and polar paths: how often a second the tone wavers; Off keeps it steady."));
    pathForm->addRow(tr("F&lutter:"), flutter_);
    depth_ = Named(new QSpinBox(pathGroup), "FadingDepth");
    depth_->setRange(static_cast<int>(kMinFadingDepthDb), static_cast<int>(kMaxFadingDepthDb));
    depth_->setSuffix(tr(" dB"));
    depth_->setAccessibleDescription(tr("How far below its usual level a fade or the flutter may take the signal."));
    pathForm->addRow(tr("Fades as deep as:"), depth_);
    static_ = Named(new QSpinBox(pathGroup), "Static");
    static_->setRange(0, kMaxStaticLevel);
    OffAtLowest(static_, tr("Off"));
    static_->setAccessibleDescription(tr("How stormy the band is, from 1 to 10: crashes of static over the "
                                         "signal; Off for none."));
    pathForm->addRow(tr("&Static crashes (QRN):"), static_);
    stations_ = Named(new QSpinBox(pathGroup), "OtherStations");
    stations_->setRange(0, kMaxOtherStations);
    OffAtLowest(stations_, tr("None"));
    stations_->setAccessibleDescription(
        tr("How many other stations send near the pitch at the same time, up to 3; None for a clear frequency."));
    pathForm->addRow(tr("&Other stations (QRM):"), stations_);
    layout->addWidget(pathGroup);

    // The sender's hand.
    auto* fistGroup = Named(new QGroupBox(tr("The sender's fist"), this), "FistGroup");
    auto* fistForm = Form(fistGroup);
    jitter_ = Named(new QSpinBox(fistGroup), "Jitter");
    jitter_->setRange(0, static_cast<int>(kMaxJitterPercent));
    jitter_->setSuffix(tr(" % of a dot"));
    OffAtLowest(jitter_, tr("Machine-exact"));
    jitter_->setAccessibleDescription(tr("How much the length of each element and gap varies, as a hand on a "
                                         "straight key varies it; Machine-exact for none."));
    fistForm->addRow(tr("&Jitter:"), jitter_);
    weight_ = Named(new QDoubleSpinBox(fistGroup), "DashWeight");
    weight_->setRange(kMinDashWeight, kMaxDashWeight);
    weight_->setDecimals(1);
    weight_->setSingleStep(0.1);
    weight_->setAccessibleDescription(
        tr("The length of a dash over that of a dot: 3 is machine keying; a heavier fist sends longer dashes."));
    fistForm->addRow(tr("Dash &weight (dash/dot):"), weight_);
    bug_ = Named(new QCheckBox(tr("&Bug: dots machine-exact, dashes by hand"), fistGroup), "Bug");
    bug_->setAccessibleDescription(tr("A semi-automatic key: the dots and the gaps after them come exact from "
                                      "the key, the jitter and the weight fall on the dashes and the spacing."));
    fistForm->addRow(bug_);
    layout->addWidget(fistGroup);
    layout->addStretch();

    connect(preset_, &QComboBox::activated, this, &BandPage::ApplyPreset);
    for (QCheckBox* box : {noise_, bug_}) connect(box, &QCheckBox::toggled, this, &BandPage::FieldChanged);
    for (QDoubleSpinBox* box : {snr_, qsb_, weight_}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, &BandPage::FieldChanged);
    }
    for (QSpinBox* box : {depth_, flutter_, static_, stations_, jitter_}) {
        connect(box, &QSpinBox::valueChanged, this, &BandPage::FieldChanged);
    }
    connect(bandwidth_, &QComboBox::currentIndexChanged, this, &BandPage::FieldChanged);
    Show(BandConditions{});
}

void BandPage::Show(const BandConditions& given) {
    const BandConditions c = LimitedToRanges(given);
    showing_ = true;
    noise_->setChecked(c.Noise);
    snr_->setValue(c.SnrDb);
    snr_->setEnabled(c.Noise);
    bandwidth_->setCurrentIndex(bandwidth_->findData(c.BandwidthHz));
    qsb_->setValue(c.QsbRateHz);
    depth_->setValue(static_cast<int>(std::lround(c.FadingDepthDb)));
    flutter_->setValue(c.FlutterHz > 0 ? static_cast<int>(std::lround(c.FlutterHz)) : flutter_->minimum());
    static_->setValue(c.StaticLevel);
    stations_->setValue(c.OtherStations);
    jitter_->setValue(static_cast<int>(std::lround(c.JitterPercent)));
    weight_->setValue(c.DashWeight);
    bug_->setChecked(c.Bug);
    showing_ = false;
    FieldChanged();
}

BandConditions BandPage::Conditions() const {
    BandConditions c;
    c.Noise = noise_->isChecked();
    c.SnrDb = snr_->value();
    c.BandwidthHz = bandwidth_->currentData().toInt();
    // Below the slowest rate the field shows "Off".
    c.QsbRateHz = qsb_->value() < kMinQsbRateHz ? 0 : qsb_->value();
    c.FadingDepthDb = depth_->value();
    c.FlutterHz = flutter_->value() < kMinFlutterHz ? 0 : flutter_->value();
    c.StaticLevel = static_->value();
    c.OtherStations = stations_->value();
    c.JitterPercent = jitter_->value();
    c.DashWeight = weight_->value();
    c.Bug = bug_->isChecked();
    return LimitedToRanges(c);
}

void BandPage::ApplyPreset(int index) {
    const auto presets = BandPresets();
    if (index < 0 || static_cast<std::size_t>(index) >= presets.size()) return;
    Show(presets[static_cast<std::size_t>(index)].Conditions);
}

void BandPage::FieldChanged() {
    if (showing_) return;
    const BandConditions now = Conditions();
    const auto presets = BandPresets();
    int index = static_cast<int>(presets.size());  // Custom
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (LimitedToRanges(presets[i].Conditions) == now) index = static_cast<int>(i);
    }
    preset_->setCurrentIndex(index);
    if (!OnTheAir(now) && !FistOn(now)) {
        SetHintText(summary_, tr("Everything off: Rivek's own clean tone, exactly as always."));
    } else if (!OnTheAir(now)) {
        SetHintText(summary_, tr("A human fist on a clean band: only the lengths of the elements and the gaps change."));
    } else {
        SetHintText(summary_, tr("On the air: heard through a receiver's filter at the pitch, about 6 dB quieter "
                             "than the clean tone. Hear Again repeats the very same noise."));
    }
}

}  // namespace rivek
