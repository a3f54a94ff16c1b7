// SPDX-License-Identifier: GPL-3.0-or-later
// The "Band" page of File > Preferences: the conditions on the air
// (tone/band_conditions.h) with the ready-made ones (tone/band_presets.h)
// to start from. Choosing a preset sets every field; changing a field
// shows "Custom" until the fields match a preset again.
#pragma once

#include <QWidget>

#include "tone/band_conditions.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace rivek {

class BandPage : public QWidget {
    Q_OBJECT

public:
    explicit BandPage(QWidget* parent = nullptr);

    // Shows `conditions`, limited to their ranges.
    void Show(const BandConditions& conditions);
    // The conditions as the fields show them now.
    BandConditions Conditions() const;

private:
    void FieldChanged();
    void ApplyPreset(int index);

    QComboBox* preset_ = nullptr;
    QLabel* summary_ = nullptr;
    QCheckBox* noise_ = nullptr;
    QDoubleSpinBox* snr_ = nullptr;
    QComboBox* bandwidth_ = nullptr;
    QDoubleSpinBox* qsb_ = nullptr;
    QSpinBox* depth_ = nullptr;
    QSpinBox* flutter_ = nullptr;
    QSpinBox* static_ = nullptr;
    QSpinBox* stations_ = nullptr;
    QSpinBox* jitter_ = nullptr;
    QDoubleSpinBox* weight_ = nullptr;
    QCheckBox* bug_ = nullptr;
    bool showing_ = false;  // fields set by Show or a preset: no "Custom"
};

}  // namespace rivek
