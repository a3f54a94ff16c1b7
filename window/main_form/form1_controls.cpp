// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as it is made: its controls at their designed places,
// its own menus, where it opens on the desktop, and the labels' English
// forms. What the window then does is in form1.cpp.
#include "window/main_form/form1.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <initializer_list>

#include "checking/scoring.h"
#include "window/export/practice_export.h"
#include "window/main_form/answer_field.h"
#include "window/main_form/designed_labels.h"
#include "window/main_form/result_box.h"
#include "window/main_form/screen_reader.h"
#include "window/main_form/spin_field.h"
#include "window/main_form/static_text.h"
#include "window/preferences/preferences_model.h"
#include "window/parts/readable_colours.h"
#include "window/parts/window_fonts.h"

namespace rivek {
namespace {

// Where the window's frame goes on the desktop [pixels].
constexpr int kFrameLeft = 248;
constexpr int kFrameTop = 110;

// Font heights [pixels].
constexpr int kWindowFontHeight = 12;
constexpr int kAnswerFontHeight = 13;
constexpr int kResultFontHeight = 16;
constexpr int kScoreFontHeight = 16;
// [px] Where the names of the result box's lines and of the answer field
// begin as designed, and where they end in English (the box is at 232).
constexpr int kLineNamesLeft = 200;
constexpr int kLineNamesRight = 230;
constexpr int kSmallestLineNameFont = 9;
// [px] The numeral box's designed width; its English caption may need more.
constexpr int kNumeralBoxWidth = 73;

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QFrame* SunkenLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

StaticText* ScoreText(QWidget* parent) {
    auto* label = new StaticText(parent);
    label->setFont(WindowFont(kScoreFontHeight, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    // Black as designed; lightened on a dark palette, where it would not read.
    palette.setColor(QPalette::WindowText, Readable(Qt::black, palette.color(QPalette::Button)));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Rivek"));
    // The icon that the installation puts into the desktop's icon theme.
    setWindowIcon(QIcon::fromTheme(QStringLiteral("rivek")));
    // A sizeable frame with the system menu, minimize and close, no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(WindowFont(kWindowFontHeight));

    CreateMenu();
    CreateControls();
    PlaceWindow();
    export_ = new PracticeExport(this);
    UsePreferences(*new PreferencesModel(nullptr, this), {});

    Edit1->setFocus();
    Edit1->selectAll();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
    // The client area holds the controls at fixed places: no layout, so a
    // resized window leaves them where they are.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    // In the order of creation: a later control lies on top of an earlier one.
    CreateFrames(client);
    CreateSettingsControls(client);
    CreateResultControls(client);
    SetTabStops();
}

void TForm1::CreateFrames(QWidget* client) {
    Bevel1 = Place(SunkenLine(client), "Bevel1", -8, 0, 425, 2);
    Bevel2 = Place(SunkenLine(client), "Bevel2", 0, 136, 417, 2);

    Panel1 = Place(new QFrame(client), "Panel1", 8, 144, 169, 81);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
}

// The upper area: Reset, the three spin fields with their names, the
// numeral box.
void TForm1::CreateSettingsControls(QWidget* client) {
    Button1 = Place(new QPushButton(QStringLiteral("Reset"), client), "Button1", 264, 24, 97, 25);
    // As on a dialog, Enter on the focused button presses it.
    Button1->setAutoDefault(true);

    SpinEdit1 = Place(new SpinField(RangeOf(Setting::Frequency), client), "SpinEdit1", 128, 24, 57, 21);
    SpinEdit2 = Place(new SpinField(RangeOf(Setting::Speed), client), "SpinEdit2", 128, 64, 57, 21);

    StaticText1 = Place(new StaticText(client), "StaticText1", 32, 30, 82, 16);
    StaticText1->SetText(QStringLiteral("Frequency [Hz]"));
    StaticText2 = Place(new StaticText(client), "StaticText2", 32, 70, 80, 16);
    StaticText2->SetText(QStringLiteral("Speed [PARIS]"));

    CheckBox1 = Place(new QCheckBox(QStringLiteral("数字略体"), client), "CheckBox1", 272, 72, kNumeralBoxWidth, 17);
    CheckBox1->setChecked(false);

    StaticText3 = Place(new StaticText(client), "StaticText3", 32, 110, 60, 16);
    StaticText3->SetText(QStringLiteral("Characters"));

    SpinEdit3 = Place(new SpinField(RangeOf(Setting::GroupLength), client), "SpinEdit3", 128, 104, 57, 21);
}

// The lower area: the answer field, the result box, the score labels and
// the names of the box's lines and of the field.
void TForm1::CreateResultControls(QWidget* client) {
    Edit1 = Place(new AnswerField(client), "Edit1", 232, 200, 185, 21);
    Edit1->setFont(WindowFont(kAnswerFontHeight, true));
    Edit1->setText(QStringLiteral("　Enter で開始"));  // begins with U+3000

    RichEdit1 = Place(new ResultBox(client), "RichEdit1", 232, 152, 185, 44);
    RichEdit1->setFont(WindowFont(kResultFontHeight));
    // Two lines of 16-pixel text fill the 44-pixel box: the document keeps
    // only a small margin, and there is no room for scroll bars.
    RichEdit1->document()->setDocumentMargin(2);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    StaticText4 = Place(ScoreText(client), "StaticText4", 80, 152, 57, 20);
    StaticText5 = Place(ScoreText(client), "StaticText5", 80, 176, 57, 20);
    StaticText6 = Place(ScoreText(client), "StaticText6", 80, 200, 57, 20);
    StaticText7 = Place(ScoreText(client), "StaticText7", 16, 151, 38, 20);
    // As a new drill shows them: nothing counted, group number 1.
    for (const ScoreLabel label :
         {ScoreLabel::Wrong, ScoreLabel::Missing, ScoreLabel::Penalty, ScoreLabel::TrialNo}) {
        SetLabelText(label, LabelText(label, DrillCounters{1, 0, 0}));
    }

    StaticText8 = Place(new StaticText(client), "StaticText8", kLineNamesLeft, 160, 28, 16);
    StaticText8->SetText(QStringLiteral("正解"));
    StaticText9 = Place(new StaticText(client), "StaticText9", kLineNamesLeft, 176, 28, 16);
    StaticText9->SetText(QStringLiteral("添削"));
    StaticText10 = Place(new StaticText(client), "StaticText10", kLineNamesLeft, 204, 28, 16);
    StaticText10->SetText(QStringLiteral("入力"));
    DesignedLabels::Explain(*client);

    // Draws nothing: the trial's result, for a screen reader. On the
    // window, not among the designed controls of the client area.
    announcer_ = new ResultAnnouncer(this);
    NameMainWindowControls(*this);
}

// The tab stops in their order; the labels, the panel and the lines are
// none.
void TForm1::SetTabStops() {
    for (QWidget* widget : std::initializer_list<QWidget*>{Bevel1, Bevel2, Panel1}) {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    setTabOrder(Edit1, SpinEdit1);
    setTabOrder(SpinEdit1, SpinEdit2);
    setTabOrder(SpinEdit2, SpinEdit3);
    setTabOrder(SpinEdit3, Button1);
    setTabOrder(Button1, CheckBox1);
    setTabOrder(CheckBox1, RichEdit1);
}

void TForm1::CreateMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The menu stays in the window, so the client area is the same on
    // every desktop.
    bar->setNativeMenuBar(false);

    // The window's own items have access keys only (the letter after "&"),
    // no shortcut keys; the commands added to them have both.
    F1 = bar->addMenu(QStringLiteral("File (&F)"));
    F1->setObjectName(QStringLiteral("F1"));
    // Every item says what it does in its status tip, which a screen
    // reader reads as its description (window/main_form/screen_reader.h).
    F1->menuAction()->setStatusTip(tr("Practice audio files, the preferences, and leaving Rivek."));
    // The commands added to the window's own menus speak the user's
    // language; the window's own captions stay as they are.
    ExportPracticeAudio1 = F1->addAction(tr("Export Practice Audio… (&E)"));
    ExportPracticeAudio1->setObjectName(QStringLiteral("ExportPracticeAudio1"));
    ExportPracticeAudio1->setShortcut(QKeySequence(Qt::Key_F8));
    ExportPracticeAudio1->setStatusTip(
        tr("Writes groups to a sound file, with a key file of what was sent, to practise away from the screen."));
    connect(ExportPracticeAudio1, &QAction::triggered, this, &TForm1::ExportPracticeAudio1Click);
    Preferences1 = F1->addAction(tr("Preferences… (&P)"));
    Preferences1->setObjectName(QStringLiteral("Preferences1"));
    Preferences1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    Preferences1->setStatusTip(tr("The sound, the look and the drill's settings beyond the main window's."));
    connect(Preferences1, &QAction::triggered, this, &TForm1::Preferences1Click);
    F1->addSeparator();
    Exit1 = F1->addAction(QStringLiteral("Exit (&X)"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Exit1->setStatusTip(tr("Ends Rivek; the frequency, speed and group length are kept for next time."));
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);

    Help1 = bar->addMenu(QStringLiteral("Help (&H)"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help1->menuAction()->setStatusTip(tr("The guide and what Rivek is."));
    S1 = Help1->addAction(QStringLiteral("Support Page (&S)"));
    S1->setObjectName(QStringLiteral("S1"));
    // F1 opens the guide, as on every desktop; a shortcut of the window's,
    // so that the menu item stays as designed.
    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    helpKey->setObjectName(QStringLiteral("HelpKey"));
    connect(helpKey, &QShortcut::activated, this, &TForm1::S1Click);
    S1->setStatusTip(tr("Opens Rivek's guide in the web browser."));
    connect(S1, &QAction::triggered, this, &TForm1::S1Click);
    About1 = Help1->addAction(QStringLiteral("About (&A)"));
    About1->setObjectName(QStringLiteral("About1"));
    About1->setStatusTip(tr("Rivek's version, author and licence."));
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);
}

void TForm1::ShowInResultArea(QWidget* panel) {
    if (resultAreaPanel_ != nullptr && resultAreaPanel_ != panel) {
        resultAreaPanel_->hide();
        resultAreaPanel_->setParent(nullptr);
    }
    resultAreaPanel_ = panel;
    if (panel == nullptr) {
        for (const PutAway& control : putAway_) {
            control.Control->setEnabled(control.Enabled);
            control.Control->setVisible(control.Visible);
        }
        putAway_.clear();
        Edit1->setFocus();
        return;
    }
    if (putAway_.empty()) {
        for (QWidget* control : std::initializer_list<QWidget*>{Panel1, RichEdit1, Edit1, StaticText4, StaticText5,
                                                                 StaticText6, StaticText7, StaticText8, StaticText9,
                                                                 StaticText10, Button1, CheckBox1}) {
            putAway_.push_back({control, control->isVisibleTo(centralWidget()), control->isEnabled()});
        }
        for (QWidget* control : std::initializer_list<QWidget*>{Panel1, RichEdit1, Edit1, StaticText4, StaticText5,
                                                                 StaticText6, StaticText7, StaticText8, StaticText9,
                                                                 StaticText10}) {
            control->hide();
        }
        for (QWidget* control : std::initializer_list<QWidget*>{Button1, CheckBox1}) {
            control->setEnabled(false);
        }
    }
    // Below the line that parts the settings from the result.
    if (panel->parentWidget() != centralWidget()) panel->setParent(centralWidget());
    panel->setGeometry(0, ResultAreaTop(), std::max(kClientWidth, centralWidget()->width()),
                       std::max(kClientHeight, centralWidget()->height()) - ResultAreaTop());
    panel->show();
    panel->raise();
}

int TForm1::ResultAreaTop() const { return Bevel2->geometry().bottom() + 1; }

void TForm1::PlaceWindow() {
    // The designed size is also the least: smaller, the frame would cut off
    // the result box and the answer field, which stand at fixed places.
    setMinimumSize(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);
    resize(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);
    // At its place where the desktop has room for it, otherwise moved in
    // just far enough to lie on the desktop.
    QPoint topLeft(kFrameLeft, kFrameTop);
    if (const QScreen* desktop = screen()) {
        const QRect available = desktop->availableGeometry();
        topLeft.setX(std::max(available.left(), std::min(topLeft.x(), available.right() + 1 - width())));
        topLeft.setY(std::max(available.top(), std::min(topLeft.y(), available.bottom() + 1 - height())));
    }
    move(topLeft);
}

void TForm1::ShowLabelsInEnglish(bool english) {
    if (english == englishLabels_) return;
    englishLabels_ = english;
    for (StaticText* label : {StaticText4, StaticText5, StaticText6, StaticText8, StaticText9, StaticText10}) {
        label->SetText(DesignedLabels::Shown(DesignedLabels::Designed(label->text()), english));
    }
    CheckBox1->setText(DesignedLabels::Shown(DesignedLabels::Designed(CheckBox1->text()), english));
    CheckBox1->resize(english ? std::max(kNumeralBoxWidth, CheckBox1->sizeHint().width()) : kNumeralBoxWidth,
                      CheckBox1->height());
    if (DesignedLabels::IsPrompt(Edit1->text())) {
        // The prompt stays selected if it was, as it stands at start.
        const bool selected = Edit1->selectedText() == Edit1->text();
        Edit1->setText(DesignedLabels::Shown(DesignedLabels::Designed(Edit1->text()), english));
        if (selected) Edit1->selectAll();
    }
    PlaceLineNames();
}

// The names of the result box's lines and of the answer field, in English,
// end 2 pixels before the box and begin beside the counts' panel: a name
// too long for the room gets a smaller font. As designed, they take the
// window's font at their designed place.
void TForm1::PlaceLineNames() {
    const int room = kLineNamesRight - (Panel1->geometry().right() + 3);
    for (StaticText* label : {StaticText8, StaticText9, StaticText10}) {
        label->setFont(QFont());  // the window's, inherited
        label->SetText(label->text());
        if (!englishLabels_) {
            label->move(kLineNamesLeft, label->y());
            continue;
        }
        QFont smaller = font();
        while (label->width() > room && smaller.pixelSize() > kSmallestLineNameFont) {
            smaller.setPixelSize(smaller.pixelSize() - 1);
            label->setFont(smaller);
            label->SetText(label->text());
        }
        label->move(kLineNamesRight - label->width(), label->y());
    }
}

}  // namespace rivek
