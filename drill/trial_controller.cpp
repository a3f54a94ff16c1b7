// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/trial_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "material/random_groups.h"
#include "morse/signs.h"
#include "tone/character_signals.h"

namespace rivek {
namespace {

// The prompt after Reset, " Enter で開始" in code page 932; its first character is an ASCII space.
constexpr std::string_view kResetPrompt = " Enter \x82\xc5\x8a\x4a\x8e\x6e";

// How many of the history's latest trials the weak-character counts are
// read from: enough for the last kWeakWindow sendings of every character
// of a pool of a few dozen.
constexpr std::int32_t kRecentTrialsRead = 2000;

// Random groups hold the pool whole.
static_assert(kMaxPoolEntries == kCharPoolCapacity);

// A field's value limited to its range. The window clamps a field when it
// loses the focus, so while the answer field has it this changes nothing;
// it only keeps an out-of-range text from reaching the image builder.
std::int32_t FieldValue(const WindowPort& window, Setting setting) {
    return RangeOf(setting).Clamp(window.SpinValue(setting));
}

// A number of dB as the history keeps it, to a tenth.
double Tenths(double db) { return std::nearbyint(db * 10) / 10; }

}  // namespace

// The signal each outcome's sent character came at, drawn again from the
// group's plan and seed as its image drew it: the conditions are one to a
// byte of the text; a character's are those of its last byte.
std::vector<CharacterSignal> TrialController::SignalsOf(const TrialRecord& trial, const GroupSent& group) {
    const std::vector<std::optional<CharacterSignal>> bytes =
        SignalsOfCharacters(group.Plan, group.Wave, group.SoundSeed);
    std::vector<CharacterSignal> signals(trial.Outcomes.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < trial.Outcomes.size(); ++i) {
        const CharOutcome& outcome = trial.Outcomes[i];
        if (outcome.Result == CharResult::Extra || outcome.Sent.empty()) continue;
        // The outcomes name the sent characters in order; whatever the
        // scoring passes over (a word's space) lies between them.
        const std::size_t found = trial.Sent.find(outcome.Sent, at);
        if (found == std::string::npos) continue;
        at = found + outcome.Sent.size();
        if (at > bytes.size() || !bytes[at - 1]) continue;
        const CharacterSignal& c = *bytes[at - 1];
        signals[i].FadingDb = Tenths(c.FadingDb);
        if (c.SnrDb) signals[i].SnrDb = Tenths(*c.SnrDb);
    }
    return signals;
}

TrialController::TrialController(WindowPort& window, SoundService& sound,
                                 std::function<std::uint32_t()> seedClock)
    : window_(window), sound_(sound), seedClock_(std::move(seedClock)),
      material_(std::make_unique<RandomGroups>(PoolEntries(pool_))), sessionClock_([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }) {}

TrialController::TrialController(WindowPort& window, SoundService& sound, HistoryStore& history,
                                 std::function<std::uint32_t()> seedClock)
    : TrialController(window, sound, std::move(seedClock)) {
    history_ = &history;
}

void TrialController::FormCreate() {
    // The pool keeps only bytes with a code, so the table comes first.
    ResetCodeTable(codeTable_);
    ApplySigns();
    abbreviated_ = false;
    LoadSettings(window_);
    LoadCharPool(pool_, codeTable_);
    if (materialFromPool_) material_ = std::make_unique<RandomGroups>(PoolEntries(pool_));
    counters_ = DrillCounters{};
    drillSeed_ = seedClock_();
    random_.Seed(drillSeed_);
    groupsSent_ = 0;
    waveStream_.clear();
    imageWhole_ = false;
    sentText_.clear();
    paused_ = false;
    awaiting_ = false;
    session_ = SessionTally{};
    sessionEnded_ = false;
    // The field's first text was placed by no key; it is read only when
    // a key changes it or Enter scores it.
    keyTimes_.Reset("");
    lastRecognition_.clear();
    lastOutcomes_.reset();
    if (history_) {
        drillId_ = history_->BeginDrill();
        // The folder the two files are read from, as the file system names
        // it; it stays the same while Rivek runs.
        std::error_code error;
        workingFolder_ = std::filesystem::current_path(error).string();
    }
}

void TrialController::Edit1Keypress(char& key) {
    if (key != kEnterKey) return;
    key = 0;  // the answer field never receives the Enter
    Enter();
    if (step_) step_();
}

void TrialController::Enter() {
    // Asked before the stop, which ends what the service knows of it.
    const std::optional<std::int64_t> heardFromUs = sound_.HeardFromUs();
    // After a session's end, Enter starts the next.
    if (sessionEnded_) {
        StartNextSession();
        return;
    }
    // Nothing may read the old image once it is rebuilt below.
    sound_.Stop();

    const std::string typed = window_.AnswerText();
    std::string answer = typed;
    // A prosign is typed by its name, "<AR>", and scored as the one
    // character it is sent as; `readFrom` says which typed bytes each
    // scored byte came from, for the times.
    std::optional<std::vector<SourceBytes>> readFrom;
    if (preferences_.ExtendedSigns) answer = ReadProsigns(typed, readFrom.emplace());
    // The Enter after a paused answer scores nothing, like a drill's first.
    const bool wasPaused = std::exchange(paused_, false);
    const std::optional<TrialScore> score =
        wasPaused ? std::nullopt : prn(counters_, window_, window_, sentText_, answer);
    if (score) awaiting_ = false;
    if (score && preferences_.AdaptiveSpeed) AdaptSpeed(*score);
    lastRecognition_.clear();
    if (score) lastRecognition_ = Recognize(*score, sentText_, typed, readFrom, groupSent_, heardFromUs);
    if (score) {
        lastOutcomes_ = score->Outcomes;
    } else {
        lastOutcomes_.reset();
    }
    SetAnswer("");
    window_.RepaintNow();

    if (score && SessionEndsWith(*score, sentText_, groupSent_)) {
        // No group follows; the correction stays in view.
        sessionEnded_ = true;
        KeepTrial(*score, sentText_, std::move(answer), groupSent_);
        if (sessionOver_) sessionOver_();
        return;
    }
    if (score && (preferences_.PauseAfterAnswer || material_->AnsweredByKey())) {
        // The correction stays in view; the next Enter sends the group.
        paused_ = true;
        KeepTrial(*score, sentText_, std::move(answer), groupSent_);
        return;
    }
    if (!score) {
        SendGroup();
        return;
    }
    std::string answered = std::move(sentText_);
    const GroupSent answeredGroup = std::move(groupSent_);
    try {
        SendGroup();
    } catch (...) {
        // Out of memory for the image: the trial was scored all the same.
        KeepTrial(*score, std::move(answered), std::move(answer), answeredGroup);
        throw;
    }
    // Only now, with the sound requested.
    KeepTrial(*score, std::move(answered), std::move(answer), answeredGroup);
}

void TrialController::AdaptSpeed(const TrialScore& score) {
    const bool right = score.WrongCount == 0 && score.MissingCount == 0;
    std::int32_t step = right ? preferences_.AdaptiveStepCpm : -preferences_.AdaptiveStepCpm;
    if (material_->AnsweredByKey()) {
        // One character an answer: a step after a run of them, up when
        // nearly all were right, down when many were not.
        runRight_ += right ? 1 : 0;
        if (++runAnswers_ < kAdaptiveRun) return;
        if (runRight_ >= kAdaptiveRunUp) {
            step = preferences_.AdaptiveStepCpm;
        } else if (runRight_ <= kAdaptiveRunDown) {
            step = -preferences_.AdaptiveStepCpm;
        } else {
            step = 0;
        }
        runAnswers_ = 0;
        runRight_ = 0;
        if (step == 0) return;
    }
    // From the speed the field shows: a speed the learner typed meanwhile
    // is the one to move on from.
    const std::int32_t speed = FieldValue(window_, Setting::Speed);
    window_.SetSpinValue(Setting::Speed, std::clamp(speed + step, kSlowestAdaptiveSpeed, kFastestAdaptiveSpeed));
}

void TrialController::SendGroup() {
    // The group length is read now, once: a change made while the last
    // group sounded applies from this group on.
    const std::int32_t length = FieldValue(window_, Setting::GroupLength);
    DrawRequest request;
    request.Count = length;
    if (preferences_.WeakCharacters) request.Weak = &recent_;
    request.Lesson = lesson_;
    request.LessonOnly = preferences_.LessonItemsOnly;
    request.Codes = &codeTable_;
    request.Pool = PoolEntries(pool_);
    if (preferences_.Confusions) request.Confusions = &confusionPairs_;
    const std::vector<LeftOutCount> leftOutBefore = material_->LeftOut();
    sentText_ = material_->Next(random_, request);
    if (!session_.Started()) session_.Start(sessionClock_());
    session_.AddLeftOut(leftOutBefore, material_->LeftOut());
    const std::int32_t pitchHz = FieldValue(window_, Setting::Frequency);
    const std::int32_t speed = FieldValue(window_, Setting::Speed);
    // Single Characters sends one whatever the field says.
    const std::int32_t count = material_->AnsweredByKey() ? 1 : length;
    groupSent_ = GroupSent{{}, pitchHz, speed, count,
                           abbreviated_ ? NumeralForm::Abbreviated : NumeralForm::Standard, 0, {},
                           preferences_.Wave, {}, GroupSoundSeed(drillSeed_, groupsSent_++)};

    StartTiming(timing_);
    imageWhole_ = false;
    sendProblem_ = SendProblem::None;
    try {
        // Words are sent with the word gap; a group is one run of characters.
        BuildTiming(timing_, codeTable_, sentText_, TimingOptions{material_->SendsWords()});
        // The plan is kept, with the seed, for the record; the image is the
        // plain one unless the band is on.
        groupSent_.Plan = PlanKeying(timing_, pitchHz, speed, groupSent_.Wave, groupSent_.SoundSeed);
        BuildWave(waveStream_, groupSent_.Plan, pitchHz, groupSent_.Wave, groupSent_.SoundSeed);
    } catch (const std::length_error&) {
        // Too long for one image, found before any sample was made: the
        // text is passed over, as if its answer had been scored and paused,
        // so that the next Enter scores nothing and draws on.
        sendProblem_ = SendProblem::TooLongToSound;
        sentText_.clear();
        awaiting_ = false;
        paused_ = true;
        return;
    }
    imageWhole_ = true;

    sound_.Play(waveStream_);
    awaiting_ = true;
    if (history_) groupSent_.Material = material_->Id().Text();
    // After the play request, so that it never delays the sound: where the
    // plan, a hand's fist and all, ended each character.
    groupSent_.CharacterEnds = groupSent_.Plan.CharacterEnds;
}

void TrialController::AnswerChanged(std::int64_t whenUs) {
    keyTimes_.Change(window_.AnswerText(), whenUs);
    // The key itself answers: a character typed while the correction
    // shows waits for the next text, which empties the field. A prosign is
    // typed by its name: "<" waits for the ">" that closes it.
    const std::string& text = keyTimes_.Text();
    const bool nameOpen = preferences_.ExtendedSigns && text.starts_with('<') && text.find('>') == std::string::npos;
    if (material_->AnsweredByKey() && awaiting_ && !paused_ && !sessionEnded_ && !text.empty() && !nameOpen) {
        char enter = kEnterKey;
        Edit1Keypress(enter);
    }
}

void TrialController::SetAnswer(std::string_view text) {
    window_.SetAnswerText(text);
    keyTimes_.Reset(text);
}

std::vector<CharacterRecognition> TrialController::Recognize(const TrialScore& score, const std::string& sent,
                                                             const std::string& typed,
                                                             const std::optional<std::vector<SourceBytes>>& readFrom,
                                                             const GroupSent& group,
                                                             std::optional<std::int64_t> heardFromUs) {
    // Heard again, the group's start is the replay's, not the one the
    // answer was copied from.
    if (!heardFromUs || group.Replays > 0) return {};
    // What changed without a key since the last press has no time.
    keyTimes_.Change(typed, AnswerKeyTimes::kNotPressed);
    // A prosign's character is placed by the key that closed its name.
    std::vector<std::int64_t> read;
    if (readFrom) read = ReadPlacedTimes(keyTimes_.PlacedUs(), *readFrom);
    RecognitionInput input;
    input.Score = &score;
    input.Sent = sent;
    input.AnswerPlacedUs = readFrom ? std::span<const std::int64_t>(read) : keyTimes_.PlacedUs();
    input.CharacterEndSamples = group.CharacterEnds;
    input.SampleRateHz = kSampleRateHz;
    input.PlayStartUs = *heardFromUs;
    return RecognitionTimes(input);
}

void TrialController::KeepTrial(const TrialScore& score, std::string sent, std::string answer,
                                const GroupSent& group) {
    const bool record = history_ != nullptr && preferences_.RecordHistory;
    if (!record && !preferences_.WeakCharacters && !awaitingRecent_) return;
    TrialRecord trial;
    SetScoring(trial, score);
    trial.WhenMs = UnixMillisecondsNow();
    if (preferences_.WeakCharacters) recent_.Add(trial.Outcomes);
    if (awaitingRecent_) {
        // Bounded: only the newest of them can count.
        if (scoredSince_.size() >= static_cast<std::size_t>(kRecentTrialsRead)) {
            scoredSince_.erase(scoredSince_.begin());
        }
        scoredSince_.push_back({drillId_, trial.WhenMs, sent, trial.Outcomes});
    }
    if (!record) return;
    trial.Day = LocalDay(trial.WhenMs);
    trial.DrillId = drillId_;
    trial.WorkingFolder = workingFolder_;
    trial.Material = group.Material;
    trial.PitchHz = group.PitchHz;
    trial.SpeedCpm = group.SpeedCpm;
    trial.GroupLength = group.GroupLength;
    trial.Numerals = group.Numerals;
    trial.Sent = std::move(sent);
    trial.Answer = std::move(answer);
    trial.Replays = group.Replays;
    // Kept, like the rest, only with Record History on.
    trial.Recognition = lastRecognition_;
    trial.Band = BandText(group.Wave.Band, group.Wave.Fist);
    if (OnTheAir(group.Wave.Band)) {
        const BandConditions band = LimitedToRanges(group.Wave.Band);
        trial.BandwidthHz = band.BandwidthHz;
        if (band.Noise) trial.SnrReferenceHz = kSnrReferenceHz;
        trial.Signals = SignalsOf(trial, group);
    }
    history_->Record(std::move(trial));
}

void TrialController::HearAgain() {
    // Reset's stop ends the last group for good: a new drill has nothing
    // to hear again until its first Enter.
    if (!CanHearAgain()) return;
    sound_.Stop();
    sound_.Play(waveStream_);
    if (!paused_) ++groupSent_.Replays;
}

bool TrialController::CanHearAgain() const {
    return counters_.TrialNo != 0 && imageWhole_ && !waveStream_.empty();
}

void TrialController::ReloadCharPool() {
    // Only the draws read the pool; the group sounding keeps its record.
    LoadCharPool(pool_, codeTable_);
    if (materialFromPool_) material_ = std::make_unique<RandomGroups>(PoolEntries(pool_));
}

void TrialController::SetMaterial(std::unique_ptr<Material> material) {
    const std::string before = material_ ? material_->Id().Kind : std::string();
    materialFromPool_ = material == nullptr;
    material_ = materialFromPool_ ? std::make_unique<RandomGroups>(PoolEntries(pool_)) : std::move(material);
    const std::string& after = material_->Id().Kind;
    if (!preferences_.AdaptiveSpeed || before.empty() || before == after) return;
    // Each kind of material keeps the speed Adaptive Speed brought it to.
    preferences_.AdaptedSpeeds[before] = FieldValue(window_, Setting::Speed);
    if (const auto kept = preferences_.AdaptedSpeeds.find(after); kept != preferences_.AdaptedSpeeds.end()) {
        window_.SetSpinValue(Setting::Speed, std::clamp(kept->second, kSlowestAdaptiveSpeed, kFastestAdaptiveSpeed));
    }
    runAnswers_ = 0;
    runRight_ = 0;
}

std::string TrialController::PoolText() const { return std::string(PoolEntries(pool_)); }

void TrialController::Button1Click() {
    sound_.Stop();
    BeginNewDrill();
    SetAnswer(kResetPrompt);
    window_.FocusAnswer();
    if (step_) step_();
}

void TrialController::StartNextSession() {
    sound_.Stop();
    BeginNewDrill();
    // As the first Enter of a drill: counting starts, the group goes.
    counters_.TrialNo = 1;
    SetAnswer("");
    window_.FocusAnswer();
    window_.RepaintNow();
    SendGroup();
    if (step_) step_();
}

std::int64_t TrialController::SessionElapsedMs() const {
    if (!session_.Started()) return 0;
    if (sessionEnded_) return session_.LengthMs();
    return sessionClock_() - session_.StartMs();
}

bool TrialController::SessionEndsWith(const TrialScore& score, const std::string& sent, const GroupSent& group) {
    if (preferences_.Session.Kind == SessionKind::Endless) return false;
    TrialRecord trial;
    SetScoring(trial, score);
    trial.Sent = sent;
    trial.Material = material_->Id().Text();
    trial.SpeedCpm = group.SpeedCpm;
    const std::int64_t now = sessionClock_();
    session_.Add(trial, now);
    return session_.Over(preferences_.Session, now);
}

void TrialController::BeginNewDrill() {
    counters_ = DrillCounters{};
    runAnswers_ = 0;
    runRight_ = 0;
    paused_ = false;
    awaiting_ = false;
    session_ = SessionTally{};
    sessionEnded_ = false;
    lastOutcomes_.reset();
    if (history_) drillId_ = history_->BeginDrill();
    window_.Clear();
    // The labels show the state before the first group of the new drill:
    // nothing counted, group number 1.
    const DrillCounters firstGroup{1, 0, 0};
    for (const ScoreLabel label :
         {ScoreLabel::Wrong, ScoreLabel::Missing, ScoreLabel::Penalty, ScoreLabel::TrialNo}) {
        window_.SetLabelText(label, LabelText(label, firstGroup));
    }
}

void TrialController::CheckBox1Click() {
    // Only the table changes; the group sounding keeps its image.
    abbreviated_ = window_.NumeralsAbbreviated();
    SetNumeralMode(codeTable_, abbreviated_);
}

void TrialController::SetPreferences(const Preferences& preferences) {
    // Only the next build reads them, after its stop request.
    const bool weakSwitchedOn = preferences.WeakCharacters && !preferences_.WeakCharacters;
    const bool signsChanged = preferences.ExtendedSigns != preferences_.ExtendedSigns ||
                              preferences.InternationalBrackets != preferences_.InternationalBrackets;
    preferences_ = preferences;
    if (history_) history_->SetRecording(preferences_.RecordHistory);
    if (weakSwitchedOn) ReadRecentErrors();
    if (signsChanged) {
        ApplySigns();
        ReloadCharPool();
    }
}

void TrialController::ApplySigns() {
    SetExtendedSigns(codeTable_, preferences_.ExtendedSigns);
    SetInternationalBrackets(codeTable_, preferences_.InternationalBrackets);
}

void TrialController::ReadRecentErrors() {
    recent_ = RecentErrors{};
    if (!history_) return;
    if (askRecent_) {
        // The trials scored from the first open request on count, until
        // an answer comes.
        if (!awaitingRecent_) scoredSince_.clear();
        awaitingRecent_ = true;
        askRecent_(kRecentTrialsRead);
        return;
    }
    for (const TrialRecord& trial : history_->LatestTrials(kRecentTrialsRead)) recent_.Add(trial.Outcomes);
}

void TrialController::SetConfusionPairs(std::vector<ConfusionPair> pairs) {
    const auto sounds = [this](const std::string& c) {
        return c.size() == 1 && codeTable_[static_cast<unsigned char>(c[0])] != 0;
    };
    confusionPairs_.clear();
    for (ConfusionPair& pair : pairs) {
        const bool first = sounds(pair.First);
        const bool second = sounds(pair.Second);
        if (!first && !second) continue;
        // One that cannot sound leaves the other to stand for the pair.
        if (!first) pair.First = pair.Second;
        if (!second) pair.Second = pair.First;
        confusionPairs_.push_back(std::move(pair));
    }
}

void TrialController::AskRecentTrialsWith(RecentTrialsRequest ask) { askRecent_ = std::move(ask); }

void TrialController::TakeRecentTrials(const std::vector<TrialRecord>& latest) {
    if (!awaitingRecent_) return;
    awaitingRecent_ = false;
    RecentErrors recent;
    for (const TrialRecord& trial : latest) recent.Add(trial.Outcomes);
    // A trial scored since the request is in the answer when the history
    // had it written by the time it was asked; each trial of the answer
    // stands for one of them (two may share their millisecond).
    std::vector<bool> matched(latest.size(), false);
    for (const ScoredSince& since : scoredSince_) {
        bool answered = false;
        for (std::size_t k = 0; k < latest.size() && !answered; ++k) {
            const TrialRecord& trial = latest[k];
            answered = !matched[k] && trial.DrillId == since.DrillId && trial.WhenMs == since.WhenMs &&
                       trial.Sent == since.Sent;
            if (answered) matched[k] = true;
        }
        if (!answered) recent.Add(since.Outcomes);
    }
    scoredSince_.clear();
    recent_ = recent;
}

// A controller that goes without the close (a test, an error on the way
// out) must not leave the sound service reading the image it frees.
TrialController::~TrialController() { sound_.Stop(); }

void TrialController::FormClose() {
    SaveSettingsIfNotCommitted();
    // The image is released only once the sound service no longer reads it.
    sound_.Stop();
    waveStream_.Release();
    imageWhole_ = false;
}

void TrialController::CommitSettings() {
    SaveSettings(window_);
    committed_ = Settings();
}

void TrialController::FormCloseAtExit() { SaveSettingsIfNotCommitted(); }

TrialController::SettingValues TrialController::Settings() const {
    return {window_.SpinValue(Setting::Frequency), window_.SpinValue(Setting::Speed),
            window_.SpinValue(Setting::GroupLength)};
}

void TrialController::SaveSettingsIfNotCommitted() {
    if (committed_ == Settings()) return;
    SaveSettings(window_);
}

}  // namespace rivek
