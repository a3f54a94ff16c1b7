// SPDX-License-Identifier: GPL-3.0-or-later
// The trial controller: the drill state and the five operations that the
// main window's events run as designed (FormCreate, Edit1Keypress,
// Button1Click, CheckBox1Click, FormClose), and around them what Rivek
// adds: hearing a group again, the answer's timing, the material and the
// Koch lesson, the preferences, the session and its end, the recent
// trials and confusions, and what the window and the tests read of the
// drill's state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checking/recognition.h"
#include "checking/scoring.h"
#include "drill/drill_files.h"
#include "drill/ports.h"
#include "drill/preferences.h"
#include "drill/session.h"
#include "history/history_store.h"
#include "history/weak_characters.h"
#include "material/material.h"
#include "morse/code_table.h"
#include "morse/signs.h"
#include "morse/timing.h"
#include "platform/random_source.h"
#include "tone/sound_random.h"
#include "tone/wave_builder.h"

namespace rivek {

inline constexpr char kEnterKey = 13;

// Why the last text drawn was not sent.
enum class SendProblem {
    None,
    // Its sound would pass what one image holds (kMaxWaveSamples, some 27
    // hours): a text none of Rivek's own materials draws (a text's items
    // are cut at their limit), but one a kind could.
    TooLongToSound,
};

class TrialController {
public:
    // `seedClock` gives the generator's seed at start-up; by default the
    // milliseconds since midnight UTC.
    TrialController(WindowPort& window, SoundService& sound,
                    std::function<std::uint32_t()> seedClock = MillisecondsSinceMidnightUtc);
    // The same, keeping every scored trial in `history`, which must outlive
    // the controller. Each drill (start-up or Reset to the next Reset or
    // the close) is one HistoryStore::BeginDrill.
    TrialController(WindowPort& window, SoundService& sound, HistoryStore& history,
                    std::function<std::uint32_t()> seedClock = MillisecondsSinceMidnightUtc);
    // Stops the sound before the image goes, as the close does: `sound`,
    // like `window`, must outlive the controller.
    ~TrialController();
    TrialController(const TrialController&) = delete;
    TrialController& operator=(const TrialController&) = delete;

    // Start-up: code table, settings, pool, counters, seed, empty image.
    void FormCreate();
    // A character key reached the answer field. Enter (13) runs a trial and
    // is replaced by 0 so the field never receives it: stop the sound, score
    // the answer, empty the field, repaint, draw the material's next text
    // with the count the group-length field shows now (a group of that
    // length from the pool, by default), encode it, build its image, play
    // it. Any other key is
    // left as it is. When memory for the image runs out, std::bad_alloc
    // leaves here before the play request, with the new group in SentText.
    //
    // With Pause After Each Answer on, an Enter that scores stops there:
    // the correction shows, the field is emptied, no group is sent. The
    // Enter after it sends the next group and scores nothing, as the first
    // Enter of a drill does.
    //
    // A scored trial goes to the history (if any, and Record History on)
    // only after the play request, so that it never delays the sound.
    //
    // With Adaptive Speed on, a scoring Enter first moves the speed field a
    // step (Preferences::AdaptiveSpeed), so that the field shows the speed
    // the next group is sent at; the history records each trial's.
    void Edit1Keypress(char& key);
    // A key press at `whenUs` (the monotonic clock, platform/monotonic_clock.h)
    // changed the answer field: its text is read now, and each character
    // it put in takes that time. A scored trial times each sent character
    // typed right from the press that put it in place (checking/recognition.h)
    // and the moment the server says the group began to sound; a group
    // heard again, or one whose start the sound service cannot tell, is
    // not timed. Changes that no key made (a paste by mouse) time nothing.
    //
    // With a material answered by its key (Material::AnsweredByKey, Single
    // Characters), a change that leaves the field holding text while a text
    // awaits its answer scores it as an Enter would, and every scoring
    // Enter of such a material then pauses as with Pause After Each Answer:
    // the window sends the next text after a pause of its own (an Enter).
    void AnswerChanged(std::int64_t whenUs);
    // Whether a text has been sent and not yet scored.
    bool AwaitingAnswer() const { return awaiting_; }
    // `hook` runs after every step that may have sent, scored or reset a
    // text: each Enter (also one AnswerChanged gave), Reset and the start
    // of the next session. The window paces Single Characters by it.
    void OnStep(std::function<void()> hook) { step_ = std::move(hook); }
    // The recognition of the trial scored last, in the order of its
    // outcomes; empty when it was not timed.
    const std::vector<CharacterRecognition>& LastRecognition() const { return lastRecognition_; }
    // Reset: stop the sound, counters to 0, result box cleared, labels and
    // the prompt (with an ASCII space) restored, focus to the answer field.
    void Button1Click();
    // The abbreviated-numerals box changed.
    void CheckBox1Click();
    // Practice > Hear Again: the group sent last sounds again from its
    // start, from the image built for it: stop, then play. Scores nothing,
    // touches no counter and no text of the window. Counted with the trial
    // (TrialRecord::Replays) while its answer is awaited; after a paused
    // answer it plays the group just corrected, uncounted. Does nothing
    // before the first group of a drill (start-up, Reset) and after close.
    void HearAgain();
    // Whether HearAgain() would sound a group now.
    bool CanHearAgain() const;
    // Practice > Character Set: "Rivek.dat" is read again by the start-up
    // rules; the next group draws from the new pool, the group sounding
    // keeps its sound and is recorded with the material it was drawn from.
    void ReloadCharPool();
    // The material the trials send from the next one on; the text sounding
    // keeps its sound and its record. Null goes back to the default, random
    // groups from the pool, which FormCreate and ReloadCharPool keep up to
    // date; another material stays until the next call. With Adaptive
    // Speed on, each kind of material keeps its own speed: a change of kind
    // keeps the speed field's in Preferences::AdaptedSpeeds for the kind
    // left, and sets the field to the one kept for the kind taken up, if
    // any (the window saves the preferences).
    void SetMaterial(std::unique_ptr<Material> material);
    const Material& CurrentMaterial() const { return *material_; }
    // The characters of the Koch lesson in force (code page 932), or empty:
    // a material of items keeps to them from the next text on
    // (DrawRequest::Lesson). Random groups pass it over.
    void SetLesson(std::string characters) { lesson_ = std::move(characters); }
    const std::string& Lesson() const { return lesson_; }
    // The window closes: settings saved, then the sound stopped, then the
    // image released. After CommitSettings() the settings are saved only
    // if a field has changed since, so that a session's end saves once.
    void FormClose();
    // The session manager asks for the program's data before the session
    // may end (a logout): the settings are saved now, as FormClose would.
    void CommitSettings();
    // The process is ending without the event loop, as when Qt ends it
    // because the display has gone away: only FormClose's save, for an
    // exit handler. The sound service is not called (the audio layer may
    // already be taken down), and the image goes with the process.
    void FormCloseAtExit();

    // The preferences from the next group on; the group that sounds keeps
    // its image. Until the first call, and with Preferences{}, every image
    // is the plain one. The volume is the sound layer's, not the images'.
    // Record History is passed on to the history (SetRecording). The signs
    // beyond the design's table go into the code table (an answer's "<AR>"
    // is then the prosign's character), and a change of
    // them reads "Rivek.dat" again (ReloadCharPool), whose filter keeps the
    // characters the table has. Switching
    // Practise Weak Characters on reads the recent errors from the
    // history's latest trials: asked through AskRecentTrialsWith's request
    // when one is given, else of the history at once (the caller waits).
    void SetPreferences(const Preferences& preferences);
    // A program whose history must not be asked on its own thread gives
    // `ask`: it is handed each request for the history's newest `count`
    // trials and answers later through TakeRecentTrials, on the thread
    // that drives the controller. Meanwhile the draw weighs the pool by the
    // trials scored since the request.
    using RecentTrialsRequest = std::function<void(std::int32_t count)>;
    void AskRecentTrialsWith(RecentTrialsRequest ask);
    // The answer to a request: the newest trials, oldest first, as the
    // history held them when asked. The trials scored since the request
    // count too, each once. Without a request open it changes nothing.
    void TakeRecentTrials(const std::vector<TrialRecord>& latest);
    const Preferences& CurrentPreferences() const { return preferences_; }
    // Practise My Confusions: the pairs the window read from the history,
    // which random groups mix in from the next group on while
    // Preferences::Confusions is on. A character the code table cannot
    // sound (a kanji typed, a sign switched off) is left out of its pair; a
    // pair left with neither goes.
    void SetConfusionPairs(std::vector<ConfusionPair> pairs);
    const std::vector<ConfusionPair>& ConfusionPairs() const { return confusionPairs_; }

    // Sessions with an end (Preferences::Session). The session starts with
    // its first group; the answer that ends it (its last group's, or the
    // first scored once its minutes have passed) is scored and kept, no
    // group follows, and `hook` runs. An Enter then starts the next
    // session: a new drill (as Reset), its first group sent at once.
    // Endless sessions never end and tally nothing.
    void OnSessionOver(std::function<void()> hook) { sessionOver_ = std::move(hook); }
    bool SessionOver() const { return sessionEnded_; }
    const SessionTally& Session() const { return session_; }
    // How long the session has run [ms]: from its first group to now, or
    // to its last answer once it is over; 0 before its first group.
    std::int64_t SessionElapsedMs() const;
    void StartNextSession();
    // The clock minutes are counted by [ms]; a steady clock by default.
    void SetSessionClock(std::function<std::int64_t()> nowMs) { sessionClock_ = std::move(nowMs); }

    const DrillCounters& Counters() const { return counters_; }
    const std::string& SentText() const { return sentText_; }
    const CharPool& Pool() const { return pool_; }
    const CodeTable& Codes() const { return codeTable_; }
    const WaveStream& Wave() const { return waveStream_; }
    // The keying plan of the group sent last and the seed its sound was
    // drawn from: group i of a drill (from 0, counted from start-up; Reset
    // goes on counting, as the draw goes on) has
    // GroupSoundSeed(drill seed, i), so that a seed sounds alike again and
    // Hear Again plays the very same noise.
    const KeyingPlan& Plan() const { return groupSent_.Plan; }
    std::uint64_t SoundSeed() const { return groupSent_.SoundSeed; }
    // The pool's entries in order, repeats included: the choice of random
    // groups from the pool.
    std::string PoolText() const;
    // Whether the last Enter scored and paused (the next sends a group).
    bool Paused() const { return paused_; }
    // Why the text the last step drew was not sent; None when it was (or
    // no step drew one). A text that is not sent leaves the drill paused,
    // its trial unscored: the next Enter draws the next text. The window
    // tells the learner after the step.
    SendProblem LastSendProblem() const { return sendProblem_; }
    // The characters' outcomes of the trial the last Enter scored, in the
    // order of the correction line; nullopt when it scored none (the first
    // Enter of a drill, the one after a pause), after Reset and start-up.
    const std::optional<std::vector<CharOutcome>>& LastOutcomes() const { return lastOutcomes_; }
    // The drill's number in the history; 0 without a history.
    std::int64_t DrillId() const { return drillId_; }
    // The recent outcomes the weighted draw weighs the pool by.
    const RecentErrors& RecentOutcomes() const { return recent_; }

private:
    using SettingValues = std::array<std::int32_t, 3>;
    SettingValues Settings() const;
    // Saves the settings unless they are the ones CommitSettings() saved.
    void SaveSettingsIfNotCommitted();

    // What a trial's record takes from the moment its group was built.
    struct GroupSent {
        std::string Material;  // MaterialId::Text
        std::int32_t PitchHz = 0;
        std::int32_t SpeedCpm = 0;
        std::int32_t GroupLength = 0;
        NumeralForm Numerals = NumeralForm::Standard;
        std::int32_t Replays = 0;
        // Where each byte of the text ends in the image [samples].
        std::vector<std::int64_t> CharacterEnds;
        // What the image was built from: the band's conditions are drawn
        // again from these for the record (tone/character_signals.h).
        WaveOptions Wave;
        KeyingPlan Plan;
        std::uint64_t SoundSeed = 0;
    };

    // Edit1Keypress's Enter.
    void Enter();
    // Adaptive Speed: the speed field one step up after `score` without
    // error, one down after one with an error; with a material answered by
    // its key (Single Characters), after each run of kAdaptiveRun answers:
    // up when kAdaptiveRunUp or more were right, down when
    // kAdaptiveRunDown or fewer, else as it is.
    void AdaptSpeed(const TrialScore& score);
    // Draws, encodes, builds and plays the next group.
    void SendGroup();
    // The trial just scored, of the group `group` describes, into the
    // weak-character counts and the history.
    void KeepTrial(const TrialScore& score, std::string sent, std::string answer, const GroupSent& group);
    static std::vector<CharacterSignal> SignalsOf(const TrialRecord& trial, const GroupSent& group);
    void ReadRecentErrors();
    // Counters, labels and result box as a new drill has them.
    void BeginNewDrill();
    // Tallies a scored trial into the session; true when that ends it.
    bool SessionEndsWith(const TrialScore& score, const std::string& sent, const GroupSent& group);
    // The answer field's text set by the program: no key placed it.
    void SetAnswer(std::string_view text);
    // The recognition of a trial just scored, as LastRecognition says.
    // `typed` is the field's text; `readFrom`, when the answer scored was
    // read from it through the prosigns' names, which typed bytes each of
    // its bytes came from.
    std::vector<CharacterRecognition> Recognize(const TrialScore& score, const std::string& sent,
                                                const std::string& typed,
                                                const std::optional<std::vector<SourceBytes>>& readFrom,
                                                const GroupSent& group, std::optional<std::int64_t> heardFromUs);
    // The signs of the preferences into the code table; with both off it
    // is the design's table.
    void ApplySigns();

    WindowPort& window_;
    SoundService& sound_;
    std::function<std::uint32_t()> seedClock_;
    Preferences preferences_;

    CodeTable codeTable_;
    CharPool pool_;
    DrillCounters counters_;
    RandomSource random_;
    std::uint32_t drillSeed_ = 0;     // random_'s seed at start-up
    std::uint32_t groupsSent_ = 0;    // since start-up: the next group's index
    TimingList timing_;
    WaveStream waveStream_;
    std::unique_ptr<Material> material_;
    bool materialFromPool_ = true;  // material_ is random groups from pool_
    // Adaptive Speed's run of single characters: answers and right ones.
    std::int32_t runAnswers_ = 0;
    std::int32_t runRight_ = 0;
    std::string lesson_;
    std::string sentText_;
    std::optional<SettingValues> committed_;

    HistoryStore* history_ = nullptr;
    std::int64_t drillId_ = 0;
    std::string workingFolder_;
    GroupSent groupSent_;
    // The image in waveStream_ is whole (no build ran out of memory).
    bool imageWhole_ = false;
    bool paused_ = false;
    SendProblem sendProblem_ = SendProblem::None;
    std::optional<std::vector<CharOutcome>> lastOutcomes_;
    bool awaiting_ = false;  // a text sent and not scored yet
    std::function<void()> step_;
    bool abbreviated_ = false;  // the numerals the table holds now
    RecentErrors recent_;
    std::vector<ConfusionPair> confusionPairs_;
    SessionTally session_;
    bool sessionEnded_ = false;
    std::function<void()> sessionOver_;
    std::function<std::int64_t()> sessionClock_;
    AnswerKeyTimes keyTimes_;
    std::vector<CharacterRecognition> lastRecognition_;
    // The recent errors asked of the history and not answered yet, and the
    // trials scored since the first open request (known by drill, time
    // and group, to be counted once).
    RecentTrialsRequest askRecent_;
    bool awaitingRecent_ = false;
    struct ScoredSince {
        std::int64_t DrillId;
        std::int64_t WhenMs;
        std::string Sent;
        std::vector<CharOutcome> Outcomes;
    };
    std::vector<ScoredSince> scoredSince_;
};

}  // namespace rivek
