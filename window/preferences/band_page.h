// SPDX-License-Identifier: GPL-3.0-or-later
// The "Band" page of File > Preferences: the conditions on the air, a field
// for each of their rows (tone/band_conditions.h), with the ready-made ones
// (tone/band_presets.h) to start from. Choosing a preset sets every field; changing a field
// shows "Custom" until the fields match a preset again.
#pragma once

#include <QWidget>

#include "tone/band_conditions.h"
#include "window/preferences/row_fields.h"

class QCheckBox;
class QComboBox;
class QLabel;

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
    // A field for each of the band's rows (tone/band_conditions.h).
    RowFields<BandConditions> fields_;
    QCheckBox* noise_ = nullptr;
    QWidget* snr_ = nullptr;  // on while the noise is
    bool showing_ = false;  // fields set by Show or a preset: no "Custom"
};

}  // namespace rivek
