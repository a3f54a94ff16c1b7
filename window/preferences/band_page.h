// SPDX-License-Identifier: GPL-3.0-or-later
// The "Band" page of File > Preferences: the conditions on the air and the
// sender's fist, a field for each of their rows (tone/band_conditions.h,
// tone/fist_settings.h), with the ready-made ones (tone/band_presets.h) to
// start from. Choosing a preset sets every field; changing a field
// shows "Custom" until the fields match a preset again.
#pragma once

#include <QWidget>

#include "tone/band_conditions.h"
#include "tone/fist_settings.h"
#include "window/preferences/row_fields.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace rivek {

class BandPage : public QWidget {
    Q_OBJECT

public:
    explicit BandPage(QWidget* parent = nullptr);

    // Shows `conditions` and `fist`, limited to their ranges.
    void Show(const BandConditions& conditions, const FistSettings& fist);
    // The conditions and the fist as the fields show them now.
    BandConditions Conditions() const;
    FistSettings Fist() const;

private:
    void FieldChanged();
    void ApplyPreset(int index);

    QComboBox* preset_ = nullptr;
    QLabel* summary_ = nullptr;
    // A field for each of the band's rows (tone/band_conditions.h), and
    // for each of the fist's (tone/fist_settings.h).
    RowFields<BandConditions> fields_;
    RowFields<FistSettings> fistFields_;
    QCheckBox* noise_ = nullptr;
    QWidget* snr_ = nullptr;  // on while the noise is
    bool showing_ = false;  // fields set by Show or a preset: no "Custom"
};

}  // namespace rivek
