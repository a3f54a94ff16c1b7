// SPDX-License-Identifier: GPL-3.0-or-later
// A page's fields made from a group's rows (settings/setting_row.h): each
// row's control with its range, unit, decimals and step, its text at the
// lowest value where that value is off, and its hint as the control's
// description; the group shown in them and read back from them. RowBoxes
// lays them out as the rows' places say; a page that lays out a group
// itself (the Band page) gives each a label from the row's title.
//
// By the row's field and look:
//   yes or no                a check box titled by the row
//   a whole number, or a decimal shown with Decimals 0
//                            a spin box (a decimal rounded to whole)
//   a decimal                a spin box with Decimals decimals
//   a number of Choices      a drop-down list, each choice by the row's Unit ("%1 Hz")
//   a text with Choices      a drop-down list of their titles
//   any other text           a line of text
// A number whose range is off or on within it (RangeRule::OffOrRange) gets
// one step below its range, shown as the row's Off and read as 0.
//
// By the row's place (SettingPlace), RowBoxes puts each control in its box,
// made when the box's first row comes, in the page's column: beside its
// title, a check box alone (or under a label it shares with the check
// boxes next to it), a slider before the spin box of a Slider; the hint
// under it where the place shows it; the box's note at its foot. A row the
// page makes itself (SettingControl::Own) is the page's to show and read.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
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
        return Add(row, parent, QString::fromLatin1(name));
    }
    // The same, named as its place says (or by its key).
    QWidget* Add(const SettingRow<Group>& row, QWidget* parent) {
        const std::string_view name = row.Place.Name.empty() ? row.Key.Name : row.Place.Name;
        return Add(row, parent, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }

    // The control of the row kept under `key` in rivek.conf, or of `field`;
    // nullptr for a row without one here.
    QWidget* Control(std::string_view key) const {
        for (const auto& [name, control] : byKey_) {
            if (name == key) return control;
        }
        return nullptr;
    }
    template <typename Value>
    QWidget* Control(Value Group::*field) const {
        return Control(RowOf(field).Key.Name);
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
            if (auto* line = qobject_cast<QLineEdit*>(control)) QObject::connect(line, &QLineEdit::textChanged, receiver, changed);
        }
    }

private:
    struct Field {
        std::function<void(const Group&)> show;
        std::function<void(Group&)> read;
    };

    QWidget* Add(const SettingRow<Group>& row, QWidget* parent, const QString& name) {
        QWidget* control = std::visit([&](const auto& field) { return Make(row, field, parent); }, row.Field);
        control->setObjectName(name);
        if (!row.Look.Hint.Empty()) control->setAccessibleDescription(Translated(row.Look.Hint));
        // A slider's row is named on the slider, which has no label.
        if (!row.Look.Name.Empty() && row.Place.Control != SettingControl::Slider) {
            control->setAccessibleName(Translated(row.Look.Name));
        }
        byKey_.emplace_back(row.Key.Name, control);
        return control;
    }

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

    // A text: a list of its choices, or a line of text.
    QWidget* Make(const SettingRow<Group>&, const TextField<Group>& field, QWidget* parent) {
        if (field.Choices == nullptr) {
            auto* line = new QLineEdit(parent);
            fields_.push_back({[line, get = field.Get](const Group& g) { line->setText(QString::fromStdString(get(g))); },
                               [line, set = field.Set](Group& g) { set(g, line->text().toStdString()); }});
            controls_.push_back(line);
            return line;
        }
        auto* list = new QComboBox(parent);
        for (const SettingChoice& choice : field.Choices()) {
            const QString title =
                choice.Title.Empty() ? QString::fromUtf8(choice.Glyph.data(), static_cast<qsizetype>(choice.Glyph.size()))
                                     : Translated(choice.Title);
            list->addItem(title, QString::fromStdString(choice.Text));
        }
        fields_.push_back({[list, get = field.Get](const Group& g) {
                               const int index = list->findData(QString::fromStdString(get(g)));
                               if (index >= 0) list->setCurrentIndex(index);
                           },
                           [list, set = field.Set](Group& g) { set(g, list->currentData().toString().toStdString()); }});
        controls_.push_back(list);
        return list;
    }

    // A section has no field on a page.
    QWidget* Make(const SettingRow<Group>&, SettingMap Group::*, QWidget* parent) { return new QWidget(parent); }

    template <typename Spin>
    static void SetLook(Spin* spin, const SettingRow<Group>& row) {
        if (!row.Look.Unit.Empty()) spin->setSuffix(Translated(row.Look.Unit));
        if (!row.Look.Off.Empty()) spin->setSpecialValueText(Translated(row.Look.Off));
    }

    std::vector<Field> fields_;
    std::vector<QWidget*> controls_;
    std::vector<std::pair<std::string_view, QWidget*>> byKey_;
};

// The boxes of a page, filled from rows by their places (above).
class RowBoxes {
public:
    // Boxes under `page`, each added to `column` as it is made.
    RowBoxes(QWidget* page, QVBoxLayout* column) : page_(page), column_(column) {}

    // The control of a row the page makes itself, made in the box of
    // `form` and placed there with whatever goes beside it.
    template <typename Group>
    using OwnControl = std::function<QWidget*(const SettingRow<Group>& row, QFormLayout* form)>;

    // Places the rows of `rows` that have a place, by their Order, each
    // control made by `fields` or, for SettingControl::Own, by `own`.
    template <typename Group>
    void Place(RowFields<Group>& fields, std::span<const SettingRow<Group>> rows, const OwnControl<Group>& own = {}) {
        std::vector<const SettingRow<Group>*> placed;
        for (const SettingRow<Group>& row : rows) {
            if (row.Place.Box != nullptr) placed.push_back(&row);
        }
        std::stable_sort(placed.begin(), placed.end(), [](const auto* a, const auto* b) {
            return a->Place.Order < b->Place.Order;
        });
        for (const SettingRow<Group>* row : placed) {
            Box& box = BoxOf(*row->Place.Box);
            QWidget* control = nullptr;
            const bool labelled = std::holds_alternative<bool Group::*>(row->Field) && !row->Place.Label.Empty();
            if (row->Place.Control == SettingControl::Own) {
                control = own(*row, box.form);
            } else if (row->Place.Control == SettingControl::Slider) {
                control = PlaceSlider(fields, *row, box);
            } else {
                control = fields.Add(*row, box.group);
                if (labelled) {
                    if (box.labelled == nullptr || !(box.label == row->Place.Label)) {
                        box.labelled = new QVBoxLayout;
                        box.label = row->Place.Label;
                        box.form->addRow(Translated(row->Place.Label), box.labelled);
                    }
                    box.labelled->addWidget(control);
                } else if (std::holds_alternative<bool Group::*>(row->Field)) {
                    box.form->addRow(control);
                } else {
                    box.form->addRow(Translated(row->Look.Title), control);
                }
            }
            if (!labelled) box.labelled = nullptr;
            if (row->Place.HintShown) box.form->addRow(Hint(Translated(row->Look.Hint), box.group, {control}));
            if (row->Place.DescribedByNote) box.noted.push_back(control);
        }
    }

    // Each box's note at its foot, once every row is placed.
    void Finish() {
        for (Box& box : boxes_) {
            if (box.box->Note.Empty()) continue;
            const QString note = Translated(box.box->Note);
            box.form->addRow(Hint(note, box.group));
            for (QWidget* control : box.noted) control->setAccessibleDescription(note);
        }
    }

private:
    struct Box {
        const SettingBox* box = nullptr;
        QGroupBox* group = nullptr;
        QFormLayout* form = nullptr;
        QVBoxLayout* labelled = nullptr;  // the check boxes under the last row's label
        TranslatableText label;
        std::vector<QWidget*> noted;
    };

    Box& BoxOf(const SettingBox& box) {
        for (Box& made : boxes_) {
            if (made.box == &box) return made;
        }
        auto* group = new QGroupBox(Translated(box.Title), page_);
        group->setObjectName(QString::fromUtf8(box.Name.data(), static_cast<qsizetype>(box.Name.size())));
        auto* form = new QFormLayout(group);
        form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        column_->addWidget(group);
        Box made;
        made.box = &box;
        made.group = group;
        made.form = form;
        boxes_.push_back(std::move(made));
        return boxes_.back();
    }

    // A slider, then the row's spin box, on one line beside its title:
    // one setting, one description, the slider named by the row.
    template <typename Group>
    static QWidget* PlaceSlider(RowFields<Group>& fields, const SettingRow<Group>& row, Box& box) {
        auto* slider = new QSlider(Qt::Horizontal, box.group);
        auto* spin = qobject_cast<QSpinBox*>(fields.Add(row, box.group));
        slider->setObjectName(spin->objectName() + QStringLiteral("Slider"));
        slider->setRange(spin->minimum(), spin->maximum());
        slider->setPageStep(std::max(1, (spin->maximum() - spin->minimum()) / 10));
        slider->setAccessibleName(Translated(row.Look.Name));
        slider->setAccessibleDescription(Translated(row.Look.Hint));
        QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
        QObject::connect(spin, &QSpinBox::valueChanged, slider, &QSlider::setValue);
        auto* line = new QHBoxLayout;
        line->addWidget(slider, 1);
        line->addWidget(spin);
        auto* label = new QLabel(Translated(row.Look.Title), box.group);
        label->setBuddy(spin);
        box.form->addRow(label, line);
        return spin;
    }

    QWidget* page_;
    QVBoxLayout* column_;
    std::vector<Box> boxes_;
};

}  // namespace rivek
