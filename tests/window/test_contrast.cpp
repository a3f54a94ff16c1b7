// SPDX-License-Identifier: GPL-3.0-or-later
// Every window readable on light and dark desktops, measured on what is
// drawn: Rivek's window after a trial with errors, Preferences (its first
// page and the Band page), Export and Statistics with its charts, under
// the default light style, a dark Fusion palette and Debian's Adwaita-Dark
// style. Each text's ink must stand out
// from its background at WCAG 2.1 AA (4.5:1); on the light style the
// correction keeps its designed colours (its red reads at 4:1, as
// designed), on a dark one right, wrong and missing stay three distinct
// colours with their underline and strike-through.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "history/memory_history_store.h"
#include "practice_test.h"
#include "tone/band_presets.h"
#include "window_test.h"
#include "window/export_dialog.h"
#include "window/preferences_dialog.h"
#include "window/readable_colours.h"
#include "window/statistics_window.h"
#include "window/translations.h"

namespace rivek {
namespace {

using testing::CountingSound;
using testing::PracticeRig;
using testing::SaveScreenshot;
using testing::TempWorkingDir;

// Whether the run speaks Japanese (LANG=ja_JP.UTF-8, Rivek's translation
// loaded): the same windows in CJK type.
bool gJapanese = false;

// A colour counts as ink when it covers at least this many pixels: the
// cores of the glyphs, not a stray pixel of anti-aliasing.
constexpr int kInkPixels = 4;

std::map<QRgb, int> Colours(const QImage& image) {
    std::map<QRgb, int> count;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) ++count[rgb.pixel(x, y) | 0xff000000u];
    }
    return count;
}

QColor Background(const std::map<QRgb, int>& colours) {
    auto most = colours.begin();
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        if (it->second > most->second) most = it;
    }
    return QColor::fromRgb(most->first);
}

// The contrast of the text drawn in `image`: its background is its most
// common colour, its ink what stands out from it on kInkPixels pixels at
// least (the kInkPixels-th highest contrast of a pixel against it): the
// cores of the glyphs, not one stray pixel of a frame.
double TextContrast(const QImage& image) {
    const std::map<QRgb, int> colours = Colours(image);
    const QColor background = Background(colours);
    std::vector<std::pair<double, int>> contrasts;
    for (const auto& [rgb, pixels] : colours) contrasts.emplace_back(ContrastRatio(QColor::fromRgb(rgb), background), pixels);
    std::sort(contrasts.begin(), contrasts.end(), std::greater<>());
    int seen = 0;
    for (const auto& [contrast, pixels] : contrasts) {
        seen += pixels;
        if (seen >= kInkPixels) return contrast;
    }
    return 1;
}

// Whether `ink` is drawn on kInkPixels pixels of `image` at least.
bool Drawn(const QImage& image, const QColor& ink) {
    const std::map<QRgb, int> colours = Colours(image);
    const auto it = colours.find(ink.rgb() | 0xff000000u);
    return it != colours.end() && it->second >= kInkPixels;
}

// The text of every control of `window` that shows one, each grabbed on its
// own: labels, buttons and boxes, fields, tabs, table headers and cells,
// group titles. The window is the active one, as the user reads it.
void ExpectReadable(QWidget& window, const char* where) {
    // (The offscreen platform activates a dialog only when told.)
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << where;
    int measured = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // A disabled control need not reach the line, as WCAG has it.
        if (!widget->isVisible() || !widget->isEnabled() || widget->width() < 4 || widget->height() < 4) continue;
        QImage image;
        QString what = QString::fromLatin1(widget->metaObject()->className());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty()) continue;
            what += u' ' + label->text().left(24);
            image = widget->grab(widget->contentsRect()).toImage();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty()) continue;
            what += u' ' + button->text();
            // Inside the frame, which a default button draws in the
            // highlight colour.
            image = widget->grab(widget->rect().adjusted(3, 3, -3, -3)).toImage();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            what += u' ' + group->title();
            image = widget->grab(QRect(0, 0, widget->width(), widget->fontMetrics().height() + 2)).toImage();
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            if (field->text().isEmpty()) continue;
            what += u' ' + field->text().left(24);
            image = widget->grab().toImage();
        } else if (qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QTabBar*>(widget) != nullptr ||
                   qobject_cast<QHeaderView*>(widget) != nullptr) {
            image = widget->grab().toImage();
        } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
            if (table->rowCount() == 0) continue;
            image = table->viewport()->grab().toImage();
        } else {
            continue;
        }
        ++measured;
        const double contrast = TextContrast(image);
        EXPECT_GE(contrast, kMinContrast) << where << ": " << what.toStdString() << " ("
                                          << widget->objectName().toStdString() << ")";
        if (contrast < kMinContrast) {
            SaveScreenshot(image, ("low-contrast-" + std::to_string(measured)).c_str());
        }
    }
    EXPECT_GT(measured, 3) << where;
}

struct Desktop {
    const char* name;
    const char* style;  // QStyleFactory's key
    bool darkPalette;   // a dark palette set over the style's own
};

class ContrastTest : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        const Desktop& desktop = GetParam();
        QStyle* style = QStyleFactory::create(QString::fromLatin1(desktop.style));
        if (style == nullptr) GTEST_SKIP() << "the style " << desktop.style << " is not installed";
        QApplication::setStyle(style);
        QApplication::setPalette(desktop.darkPalette ? DarkFusion() : style->standardPalette());
    }
    void TearDown() override {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    // A dark Fusion palette as dark-theme guides set it.
    static QPalette DarkFusion() {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(53, 53, 53));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(35, 35, 35));
        dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
        dark.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
        dark.setColor(QPalette::ToolTipText, Qt::white);
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(53, 53, 53));
        dark.setColor(QPalette::ButtonText, Qt::white);
        dark.setColor(QPalette::BrightText, Qt::red);
        dark.setColor(QPalette::Link, QColor(42, 130, 218));
        dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
        dark.setColor(QPalette::HighlightedText, QColor(35, 35, 35));
        dark.setColor(QPalette::PlaceholderText, QColor(127, 127, 127));
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
        dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
        return dark;
    }

    std::string Shot(const char* window) const {
        return std::string(window) + "-" + GetParam().name + (gJapanese ? "-ja" : "");
    }

    TempWorkingDir dir_{"rivek-contrast"};
    MemoryHistoryStore memory_;
    CountingSound sound_;
};

TEST_P(ContrastTest, EveryWindowReads) {
    const bool dark = GetParam().darkPalette || QString::fromLatin1(GetParam().style).contains("dark", Qt::CaseInsensitive);
    PracticeRig rig(memory_, sound_);
    TForm1& form = rig.Form();
    // A few trials, the last with a character wrong and one missing.
    rig.Enter();
    for (int k = 0; k < 3; ++k) {
        const std::string sent = rig.Controller().SentText();
        std::string typed = sent.substr(0, sent.size() - 1);
        typed[0] = typed[0] == 'E' ? 'T' : 'E';
        rig.Answer(typed);
    }
    SaveScreenshot(form.grab().toImage(), Shot("main-window").c_str());
    ExpectReadable(form, "main window");

    // The correction: right, wrong and missing each drawn in its own ink,
    // which reads on the dark desktop and is the designed one on the light.
    auto* box = rig.Find<QTextEdit>("RichEdit1");
    const QImage result = box->viewport()->grab().toImage();
    const QColor base = box->palette().color(QPalette::Base);
    EXPECT_EQ(IsDark(base), dark);
    std::vector<QColor> inks;
    for (const QColor designed : {QColor(Qt::black), QColor(255, 0, 0), QColor(0, 0, 255)}) {
        const QColor ink = Readable(designed, base);
        SCOPED_TRACE(designed.name().toStdString() + " as " + ink.name().toStdString());
        EXPECT_TRUE(Drawn(result, ink));
        if (dark) {
            EXPECT_GE(ContrastRatio(ink, base), kMinContrast);
        } else {
            EXPECT_EQ(ink, designed);
        }
        for (const QColor& other : inks) EXPECT_NE(ink, other);
        inks.push_back(ink);
    }

    // Preferences and Export, as they open over the window; the Band page
    // as the guide shows it, weak DX with two other stations.
    Preferences onTheAir;
    onTheAir.wave.band = FindBandPreset("weak-dx")->conditions;
    onTheAir.wave.band.otherStations = 2;
    PreferencesDialog preferences(onTheAir, 100, &form);
    preferences.show();
    SaveScreenshot(preferences.grab().toImage(), Shot("preferences").c_str());
    ExpectReadable(preferences, "Preferences");
    preferences.findChild<QTabWidget*>("Pages")->setCurrentWidget(preferences.findChild<QWidget*>("BandPage"));
    QTest::qWait(1);
    SaveScreenshot(preferences.grab().toImage(), Shot("preferences-band").c_str());
    ExpectReadable(preferences, "Preferences, Band");
    preferences.hide();
    ExportDialog exportDialog(ExportChoices{}, QStringLiteral("650 Hz, speed 100\n8 characters a group from PARIS"),
                              [](const ExportChoices&, QWidget*) { return false; }, &form);
    exportDialog.show();
    SaveScreenshot(exportDialog.grab().toImage(), Shot("export").c_str());
    ExpectReadable(exportDialog, "Export");
    exportDialog.hide();

    // Statistics, with its tables and both charts in the palette's colours.
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    QTest::qWait(1);
    statistics.WaitUntilShown();
    auto* tabs = statistics.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    statistics.raise();
    QApplication::setActiveWindow(&statistics);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&statistics));
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QTest::qWait(20);
        const std::string name = Shot("statistics") + "-" + std::to_string(tab);
        SaveScreenshot(statistics.grab().toImage(), name.c_str());
        ExpectReadable(statistics, name.c_str());
        for (QChartView* chart : statistics.findChildren<QChartView*>()) {
            if (!chart->isVisible()) continue;
            const QImage drawn = chart->grab().toImage();
            SCOPED_TRACE(chart->objectName().toStdString());
            EXPECT_GE(TextContrast(drawn), kMinContrast);
            EXPECT_EQ(IsDark(Background(Colours(drawn))), dark);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ContrastTest,
                         ::testing::Values(Desktop{"light", "Fusion", false}, Desktop{"dark-fusion", "Fusion", true},
                                           Desktop{"adwaita-dark", "Adwaita-Dark", false}),
                         [](const ::testing::TestParamInfo<Desktop>& row) {
                             std::string name = row.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Rivek's translation for the locale, as the program loads it.
    rivek::Translations translations(QLocale::system(), QStringLiteral(RIVEK_TRANSLATIONS_DIR));
    QApplication app(argc, argv);
    translations.Install();
    rivek::gJapanese = translations.Loaded();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
