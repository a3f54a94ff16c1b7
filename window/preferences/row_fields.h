// SPDX-License-Identifier: GPL-3.0-or-later
// A page's fields made from a group's rows (settings/setting_row.h): each
// row's control with its range, unit, decimals and step, its text at the
// lowest value where that value is off, and its hint as the control's
// description; the group shown in them and read back from them. The page
// lays the controls out and gives each a label from the row's title.
//
// By the row's field and look:
//   yes or no                a check box titled by the row
//   a whole number, or a decimal shown with Decimals 0
//                            a spin box (a decimal rounded to whole)
//   a decimal                a spin box with Decimals decimals
//   a number of Choices      a drop-down list, each choice by the row's Unit ("%1 Hz")
// A number whose range is off or on within it (RangeRule::OffOrRange) gets
// one step below its range, shown as the row's Off and read as 0.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QString>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "settings/setting_row.h"
#include "window/parts/dialog_parts.h"
#include "window/parts/translated_text.h"

namespace rivek {

template <typename Group>
class RowFields {
public:
    // The row's control, made under `parent` and named `name`; a check
    // box takes the title as its text.
    QWidget* Add(const SettingRow<Group>& row, QWidget* parent, const char* name) {
        QWidget* control = std::visit([&](const auto& field) { return Make(row, field, parent); }, row.Field);
        control->setObjectName(QString::fromLatin1(name));
        if (!row.Look.Hint.Empty()) control->setAccessibleDescription(Translated(row.Look.Hint));
        if (!row.Look.Name.Empty()) control->setAccessibleName(Translated(row.Look.Name));
        return control;
    }

    // Shows `group`, whose values are within their ranges.
    void Show(const Group& group) const {
        for (const auto& field : fields_) field.show(group);
    }
    // The values as the controls show them, over `group`.
    void Read(Group& group) const {
        for (const auto& field : fields_) field.read(group);
    }
    // Calls `changed` whenever a control's value changes.
    template <typename Receiver>
    void OnChange(Receiver* receiver, void (Receiver::*changed)()) const {
        for (QWidget* control : controls_) {
            if (auto* box = qobject_cast<QCheckBox*>(control)) QObject::connect(box, &QCheckBox::toggled, receiver, changed);
            if (auto* spin = qobject_cast<QSpinBox*>(control)) QObject::connect(spin, &QSpinBox::valueChanged, receiver, changed);
            if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
                QObject::connect(spin, &QDoubleSpinBox::valueChanged, receiver, changed);
            }
            if (auto* list = qobject_cast<QComboBox*>(control)) {
                QObject::connect(list, &QComboBox::currentIndexChanged, receiver, changed);
            }
        }
    }

private:
    struct Field {
        std::function<void(const Group&)> show;
        std::function<void(Group&)> read;
    };

    QWidget* Make(const SettingRow<Group>& row, bool Group::*member, QWidget* parent) {
        auto* box = new QCheckBox(Translated(row.Look.Title), parent);
        fields_.push_back({[box, member](const Group& g) { box->setChecked(g.*member); },
                           [box, member](Group& g) { g.*member = box->isChecked(); }});
        controls_.push_back(box);
        return box;
    }

    template <typename Value>
        requires std::is_arithmetic_v<Value>
    QWidget* Make(const SettingRow<Group>& row, Value Group::*member, QWidget* parent) {
        const SettingRange range = row.Range;
        const bool offBelow = range.Rule == RangeRule::OffOrRange;
        if (range.Rule == RangeRule::Nearest) {
            auto* list = new QComboBox(parent);
            for (const std::int32_t choice : range.Choices) list->addItem(Translated(row.Look.Unit).arg(choice), choice);
            fields_.push_back({[list, member](const Group& g) { list->setCurrentIndex(list->findData(static_cast<int>(g.*member))); },
                               [list, member](Group& g) { g.*member = static_cast<Value>(list->currentData().toInt()); }});
            controls_.push_back(list);
            return list;
        }
        QWidget* control = nullptr;
        if (row.Look.Decimals == 0) {
            auto* spin = new QSpinBox(parent);
            const int low = static_cast<int>(range.Low);
            spin->setRange(offBelow ? low - static_cast<int>(row.Look.Step) : low, static_cast<int>(range.High));
            spin->setSingleStep(static_cast<int>(row.Look.Step));
            fields_.push_back({[spin, member, offBelow](const Group& g) {
                                   const double value = g.*member;
                                   spin->setValue(offBelow && value <= 0 ? spin->minimum()
                                                                         : static_cast<int>(std::lround(value)));
                               },
                               [spin, member, low](Group& g) {
                                   g.*member = static_cast<Value>(spin->value() < low ? 0 : spin->value());
                               }});
            control = spin;
            SetLook(spin, row);
        } else {
            auto* spin = new QDoubleSpinBox(parent);
            spin->setRange(offBelow ? range.Low - row.Look.Step : range.Low, range.High);
            spin->setDecimals(row.Look.Decimals);
            spin->setSingleStep(row.Look.Step);
            const double low = range.Low;
            fields_.push_back({[spin, member](const Group& g) { spin->setValue(g.*member); },
                               [spin, member, low](Group& g) {
                                   g.*member = static_cast<Value>(spin->value() < low ? 0 : spin->value());
                               }});
            control = spin;
            SetLook(spin, row);
        }
        controls_.push_back(control);
        return control;
    }

    // A text or a section has no field on a page of its own making.
    template <typename Other>
    QWidget* Make(const SettingRow<Group>&, const Other&, QWidget* parent) {
        return new QWidget(parent);
    }

    template <typename Spin>
    static void SetLook(Spin* spin, const SettingRow<Group>& row) {
        if (!row.Look.Unit.Empty()) spin->setSuffix(Translated(row.Look.Unit));
        if (!row.Look.Off.Empty()) spin->setSpecialValueText(Translated(row.Look.Off));
    }

    std::vector<Field> fields_;
    std::vector<QWidget*> controls_;
};

}  // namespace rivek
