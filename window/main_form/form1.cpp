// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_form/form1.h"

#include <QAction>
#include <QFontMetrics>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QShortcut>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <new>

#include "checking/alignment.h"
#include "drill/trial_controller.h"
#include "platform/monotonic_clock.h"
#include "platform/shift_jis.h"
#include "window/export/practice_export.h"
#include "window/main_form/answer_field.h"
#include "window/main_form/designed_labels.h"
#include "window/main_form/result_box.h"
#include "window/main_form/screen_reader.h"
#include "window/main_form/spin_field.h"
#include "window/main_form/static_text.h"
#include "window/main_form/trial_result_text.h"
#include "window/parts/readable_colours.h"
#include "window/parts/window_fonts.h"
#include "window/preferences/preferences_dialog.h"
#include "window/preferences/preferences_store.h"

#ifndef RIVEK_VERSION
#error "RIVEK_VERSION must be defined by the build"
#endif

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
// The smallest size a wide trial number takes, and the gap it leaves before
// the label beside it [pixels].
constexpr int kSmallestScoreFontHeight = 9;
constexpr int kTrialNumberGap = 2;
// [px] Where the names of the result box's lines and of the answer field
// begin as designed, and where they end in English (the box is at 232).
constexpr int kLineNamesLeft = 200;
constexpr int kLineNamesRight = 230;
constexpr int kSmallestLineNameFont = 9;
// [px] The numeral box's designed width; its English caption may need more.
constexpr int kNumeralBoxWidth = 73;

// Shown when the sound image can't grow for lack of memory: the drill's
// own message, the same in every language.
const char kOutOfMemoryMessage[] = "メモリストリームの拡大中にメモリが足りなくなりました";

// Every answer the field can hold is scored: a group of the longest length
// against the longest answer, each character two bytes in code page 932,
// fits the alignment's grid.
static_assert(AlignmentFits(static_cast<std::size_t>(RangeOf(Setting::GroupLength).Maximum),
                            2 * static_cast<std::size_t>(AnswerField::kMaxLength)));

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QString FromCp932(std::string_view text) { return QString::fromUtf8(Cp932ToUtf8(text)); }

// The answer as the core reads it: full-width kana, hiragana and letters
// (an input method's default) as their half-width twins, and a character
// that code page 932 lacks as "?".
std::string ToCp932(const QString& text) { return UserTextToCp932(text.toUtf8().toStdString()); }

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
                                                                 StaticText10, Button1, CheckBox1, SpinEdit3}) {
            putAway_.push_back({control, control->isVisibleTo(centralWidget()), control->isEnabled()});
        }
        for (QWidget* control : std::initializer_list<QWidget*>{Panel1, RichEdit1, Edit1, StaticText4, StaticText5,
                                                                 StaticText6, StaticText7, StaticText8, StaticText9,
                                                                 StaticText10}) {
            control->hide();
        }
        for (QWidget* control : std::initializer_list<QWidget*>{Button1, CheckBox1, SpinEdit3}) {
            control->setEnabled(false);
        }
    }
    // Below the line that parts the settings from the result.
    panel->setParent(centralWidget());
    panel->setGeometry(0, Bevel2->geometry().bottom() + 1, kClientWidth,
                       kClientHeight - Bevel2->geometry().bottom() - 1);
    panel->show();
    panel->raise();
}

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

void TForm1::Attach(TrialController& controller) {
    controller_ = &controller;
    Edit1->SetKeyPressHandler([this](char& key) {
        const bool enter = key == kEnterKey;
        Guarded([&] { controller_->Edit1Keypress(key); });
        if (enter) AfterStep();
    });
    Edit1->SetTextKeyedHandler([this](std::uint64_t stampMs) {
        const std::int64_t whenUs = EventMomentUs(stampMs, MonotonicMicroseconds());
        // A key that answers by itself (Single Characters) steps as Enter does.
        const bool awaiting = controller_->AwaitingAnswer();
        Guarded([&] { controller_->AnswerChanged(whenUs); });
        if (awaiting && !controller_->AwaitingAnswer()) AfterStep();
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        Guarded([this] { controller_->Button1Click(); });
        AfterStep();
    });
    // Any change of state, by mouse, keyboard or program.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] {
        Guarded([this] { controller_->CheckBox1Click(); });
    });
    Guarded([this] { controller_->FormCreate(); });
    if (preferencesStore_) ApplyPreferences(preferencesStore_->Load());
}

template <typename Operation>
void TForm1::Guarded(Operation&& operation) {
    QString message;
    try {
        operation();
        return;
    } catch (const std::bad_alloc&) {
        message = QString::fromUtf8(kOutOfMemoryMessage);
    } catch (...) {
        // The error's own text is meant for developers (it may name a
        // function), so it is never shown.
        message = tr("Rivek could not finish this step. The drill goes on from where it was.");
    }
    QMessageBox::critical(this, windowTitle(), message);
}

void TForm1::AfterStep() {
    // A paused drill waits for Enter: the empty field says so in the grey
    // of a placeholder, which is no text of the answer.
    // Single Characters sends its next character by itself.
    const QString waiting = controller_->Paused() && !controller_->CurrentMaterial().AnsweredByKey()
                                ? tr("Enter: next group")
                                : QString();
    Edit1->setPlaceholderText(waiting);
    // The result in words, said by a screen reader while the focus stays
    // in the answer field.
    if (const auto& outcomes = controller_->LastOutcomes()) {
        QString result = TrialResultText(*outcomes, controller_->Counters());
        if (!waiting.isEmpty()) result += QLatin1Char(' ') + waiting;
        announcer_->Announce(result);
    }
    emit Stepped();
}

QUrl TForm1::SupportPageAddress() {
    return QUrl::fromLocalFile(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                               QStringLiteral("/../share/doc/rivek/guide.html")));
}

QUrl TForm1::GuideInLanguage() {
    const QUrl english = SupportPageAddress();
    const QString folder = english.adjusted(QUrl::RemoveFilename).toLocalFile();
    // The loaded translation names the guide in its own language; without
    // one, or where that file is missing, the English guide opens.
    const QString translated =
        tr("guide.html", "the file name of the user guide in this language (guide-ja.html is the Japanese one)");
    if (translated.contains(QLatin1Char('/')) || !QFileInfo(folder + translated).isFile()) return english;
    return QUrl::fromLocalFile(folder + translated);
}

QString TForm1::AboutText() {
    // The window's own text, the same in every locale: it names the
    // support page's address, not the guide that Support Page opens in the
    // translation's language.
    return QStringLiteral("Rivek " RIVEK_VERSION " — a Morse code copy trainer, "
                          "written by the Rivek developers. Free software under the GNU "
                          "General Public License, version 3 or later.") +
           QStringLiteral("\n\n") + SupportPageAddress().toString();
}

void TForm1::Exit1Click() { close(); }

void TForm1::S1Click() {
    const QUrl address = GuideInLanguage();
    // The desktop's opener is run here rather than through Qt's services,
    // which count it as done once it has started: xdg-open tells whether it
    // could open the guide only by its exit status (3: no program for the
    // file), and only when it ends, which may be once the browser it
    // started has closed.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Qt looks further ($BROWSER, a few browsers, the desktop's portal).
        if (!QDesktopServices::openUrl(address)) {
            ShowGuidePath(tr("No program was found to open the user guide."));
        }
        return;
    }
    // Not a child of the window: the opener, and the browser it may be
    // running, live on when Rivek closes. It deletes itself when it ends.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) process->deleteLater();
    });
    // The box opens from the event loop, not from inside the process's
    // signal.
    connect(process, &QProcess::finished, this,
            [this](int status, QProcess::ExitStatus how) {
                if (how == QProcess::NormalExit && status == 0) return;
                ShowGuidePath(how == QProcess::NormalExit
                                  ? tr("The desktop could not open the user guide (xdg-open ended with "
                                       "status %1).")
                                        .arg(status)
                                  : tr("The desktop could not open the user guide (xdg-open stopped "
                                       "unexpectedly)."));
            },
            Qt::QueuedConnection);
    connect(process, &QProcess::errorOccurred, this,
            [this](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart) return;
                ShowGuidePath(tr("The desktop could not open the user guide (xdg-open could not be started)."));
            },
            Qt::QueuedConnection);
    process->start(opener, {address.toString(QUrl::FullyEncoded)});
}

void TForm1::ShowGuidePath(const QString& why) {
    // Where the guide is, so that it can be opened by hand.
    const QString path = GuideInLanguage().toLocalFile();
    QMessageBox box(QMessageBox::Information, tr("Support Page"),
                    tr("%1 Open it in a web browser; it is here:\n\n%2").arg(why, path), QMessageBox::Close,
                    this);
    box.setObjectName(QStringLiteral("GuidePathBox"));
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton* copy = box.addButton(tr("Copy Path"), QMessageBox::ActionRole);
    box.setDefaultButton(copy);
    box.exec();
    if (box.clickedButton() == copy) QGuiApplication::clipboard()->setText(path);
}

void TForm1::About1Click() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("情報"), AboutText(), QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TForm1::UsePreferences(PreferencesStore& store, std::function<void(int percent)> setVolume) {
    preferencesStore_ = &store;
    if (export_) export_->SetStore(&store);
    setVolume_ = std::move(setVolume);
}

void TForm1::ApplyPreferences(const Preferences& preferences) {
    controller_->SetPreferences(preferences);
    if (setVolume_) setVolume_(preferences.VolumePercent);
    ShowLabelsInEnglish(preferences.EnglishLabels);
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

void TForm1::ChangePreferences(const Preferences& preferences) {
    if (!controller_) return;
    ApplyPreferences(preferences);
    emit PreferencesChanged(preferences);
    if (!preferencesStore_) return;
    const PreferencesSaveResult saved = preferencesStore_->Save(preferences);
    if (saved || toldSaveFailure_) return;
    toldSaveFailure_ = true;
    QMessageBox::warning(this, tr("Preferences"), preferencesStore_->SaveFailureText(saved.outcome));
}

void TForm1::Preferences1Click() {
    if (!controller_) return;
    PreferencesDialog dialog(controller_->CurrentPreferences(),
                             RangeOf(Setting::Speed).Clamp(SpinValue(Setting::Speed)), this);
    dialog.UseKeySound(keySound_, RangeOf(Setting::Frequency).Clamp(SpinValue(Setting::Frequency)));
    if (dialog.exec() != QDialog::Accepted) return;
    ChangePreferences(dialog.Result());
}

void TForm1::ExportPracticeAudio1Click() {
    if (!controller_) return;
    // The window's settings as the next group would take them.
    PracticeAudioSettings settings;
    settings.GroupLength = RangeOf(Setting::GroupLength).Clamp(SpinValue(Setting::GroupLength));
    settings.FrequencyHz = RangeOf(Setting::Frequency).Clamp(SpinValue(Setting::Frequency));
    settings.SpeedParis = RangeOf(Setting::Speed).Clamp(SpinValue(Setting::Speed));
    const Preferences& preferences = controller_->CurrentPreferences();
    settings.Tone = preferences.Wave;
    settings.AbbreviatedNumerals = NumeralsAbbreviated();
    settings.ExtendedSigns = preferences.ExtendedSigns;
    settings.InternationalBrackets = preferences.InternationalBrackets;
    settings.Lesson = controller_->Lesson();
    // The material of Practice > Material, as the drill sends it.
    PracticeExport::Source source;
    if (exportMaterial_) {
        ExportMaterial material = exportMaterial_();
        if (material.Made.Problem != MaterialProblem::None) {
            QMessageBox::warning(this, tr("Export Practice Audio"),
                                 tr("Rivek could not read the material “%1”.").arg(material.Name));
            return;
        }
        source.material = std::move(material.Made.Made);
        source.name = material.Name;
    }
    export_->Run(controller_->Pool(), settings, std::move(source));
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The close always goes ahead.
    RunClosingSteps();
    event->accept();
}

void TForm1::RunClosingSteps() {
    if (!controller_ || closed_) return;
    closed_ = true;
    Guarded([this] { controller_->FormClose(); });
}

void TForm1::CommitSettings() {
    if (!controller_ || closed_) return;
    Guarded([this] { controller_->CommitSettings(); });
}

void TForm1::SaveAtExit() {
    if (!controller_ || closed_) return;
    closed_ = true;
    try {
        controller_->FormCloseAtExit();
    } catch (...) {
        // The process is ending: there is no one left to tell.
    }
}

SpinField* TForm1::Spin(Setting setting) const {
    switch (setting) {
    case Setting::Frequency: return SpinEdit1;
    case Setting::Speed: return SpinEdit2;
    case Setting::GroupLength: return SpinEdit3;
    }
    return SpinEdit1;
}

StaticText* TForm1::Label(ScoreLabel label) const {
    switch (label) {
    case ScoreLabel::Wrong: return StaticText4;
    case ScoreLabel::Missing: return StaticText5;
    case ScoreLabel::Penalty: return StaticText6;
    case ScoreLabel::TrialNo: return StaticText7;
    }
    return StaticText4;
}

std::int32_t TForm1::SpinValue(Setting setting) const { return Spin(setting)->Value(); }

void TForm1::SetSpinValue(Setting setting, std::int32_t value) { Spin(setting)->SetValue(value); }

void TForm1::Clear() { RichEdit1->Clear(); }

void TForm1::AppendBold(std::string_view text, Rgb colour) { RichEdit1->AppendBold(text, colour); }

void TForm1::SetLabelText(ScoreLabel label, std::string_view text) {
    const QString shown = DesignedLabels::Shown(FromCp932(text), englishLabels_);
    if (label == ScoreLabel::TrialNo) {
        // A trial number of four digits or more ("No.4688") would run into
        // the 誤字 label beside it at the designed size: it takes the
        // largest smaller size that stays clear of it, as the result box
        // does with a long group.
        const int room = StaticText4->x() - StaticText7->x() - kTrialNumberGap;
        int height = kScoreFontHeight;
        QFont font = WindowFont(height, true);
        while (height > kSmallestScoreFontHeight && QFontMetrics(font).horizontalAdvance(shown) > room) {
            font = WindowFont(--height, true);
        }
        if (StaticText7->font() != font) StaticText7->setFont(font);
    }
    Label(label)->SetText(shown);
}

std::string TForm1::AnswerText() const { return ToCp932(Edit1->text()); }

// The prompt in English when the labels are; the answer at TrialNo 0,
// the only time the prompt stands in the field, is never read.
void TForm1::SetAnswerText(std::string_view text) {
    Edit1->setText(DesignedLabels::Shown(FromCp932(text), englishLabels_));
}

void TForm1::FocusAnswer() {
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm1::RepaintNow() {
    RichEdit1->FitContent();
    repaint();
}

bool TForm1::NumeralsAbbreviated() const { return CheckBox1->isChecked(); }

}  // namespace rivek
