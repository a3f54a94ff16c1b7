// SPDX-License-Identifier: GPL-3.0-or-later
// The three spin fields: typing, pasting, reading, leaving, stepping.
#include "window/window_test.h"

namespace rivek {
namespace {

using namespace rivek::testing;

// Drives the window's three spin fields through the fixture's helpers. Typed keys are filtered,
// and each refused key counts one beep; pasted text passes unfiltered. Reading accepts decimal or
// $ and 0x hex and falls back to the field's minimum. Leaving a field limits only text that reads
// as a number. Arrow keys and the buttons step by one within each field's range. Each case sets or
// types the text anew, so no case depends on the one before.
TEST_F(WindowTest, SpinFieldTakesOnlyDigitsSignsAndTheDecimalSeparatorWhenTyped) {
    Open();
    // The separator comes from the current locale, so the decimal case types whatever the locale
    // uses.
    const QString point = QLocale().decimalPoint();
    struct Case {
        QString typed;
        QString shown;
        int beeps;
    };
    const Case cases[] = {
        {"123", "123", 0},
        {"+7", "+7", 0},
        {"-7", "-7", 0},
        {"1" + point + "5", "1" + point + "5", 0},
        {"12a3", "123", 1},
        {"$1F", "1", 2},   // readable, but not typeable
        {"1 2", "12", 1},
        {"x", "", 1},
    };
    auto* field = Find<SpinField>("SpinEdit2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Reset for each case so that only its own refused keys count; "$1F" refuses "$" and "F",
        // which gives two beeps and leaves "1".
        beeps_ = 0;
        TypeOver(field, c.typed);
        EXPECT_EQ(Text("SpinEdit2"), c.shown);
        EXPECT_EQ(beeps_, c.beeps);
    }

    // Enter is refused with a beep; the editing keys work.
    TypeOver(field, "42");
    // Reset so that only the beep from Enter is counted.
    beeps_ = 0;
    PressEnter(field);
    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(Text("SpinEdit2"), "42");
    // Backspace removes the "2", Home moves to the start and Delete removes the "4"; the count
    // still at one shows that none of these beep.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(Text("SpinEdit2"), "");
    EXPECT_EQ(beeps_, 1);
}

TEST_F(WindowTest, SpinFieldTakesAnyPastedText) {
    Open();
    auto* field = Find<SpinField>("SpinEdit2");
    for (const char* pasted : {"$1F", "abc", "  77"}) {
        SCOPED_TRACE(pasted);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
        // Empties the field first so the paste replaces, rather than joins, the text before it.
        TypeOver(field, "");
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Text("SpinEdit2"), QString::fromLatin1(pasted));
        EXPECT_EQ(beeps_, 0);
    }
}

TEST_F(WindowTest, SpinFieldReadsItsTextWithoutLimitingAndFallsBackToTheMinimum) {
    Open();
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"12", 12}, {"  12", 12}, {"$F", 15}, {"0x10", 16}, {"9999", 9999}, {"-3", -3},
        {"", 1},    {"abc", 1},   {"1.5", 1}, {"12 ", 1},   {"１２", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Raw text skips the typing filter, so unreadable text can be put in.
        SetRawText("SpinEdit3", U(c.text));
        // SpinEdit3 is read as the group length: "$F" gives 15 and "0x10" gives 16, and 9999 is
        // not limited. Empty text, a decimal, a trailing space or full-width digits give 1, the
        // minimum.
        EXPECT_EQ(form_->SpinValue(Setting::GroupLength), c.value);
    }
    // Setting limits to the range and writes decimal.
    form_->SetSpinValue(Setting::Frequency, 99999);
    EXPECT_EQ(Text("SpinEdit1"), "5000");
    form_->SetSpinValue(Setting::Speed, -4);
    EXPECT_EQ(Text("SpinEdit2"), "30");
}

TEST_F(WindowTest, LeavingASpinFieldLimitsANumberAndLeavesOtherTextStanding) {
    Open();
    struct Case {
        const char* text;
        const char* afterLeaving;
    };
    const Case cases[] = {
        {"9999", "15"}, {"-5", "1"}, {"0", "1"},       {"$FF", "15"}, {"7", "7"},
        {"$A", "$A"},   {"", ""},    {"abc", "abc"},  {"1.5", "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Entering first and then clicking into Edit1 makes SpinEdit3 lose the focus, which is
        // when leaving takes effect.
        ClickInto(Find<QWidget>("SpinEdit3"));
        SetRawText("SpinEdit3", U(c.text));
        ClickInto(Find<QWidget>("Edit1"));
        // "$FF" reads as 255, which is limited to 15 and written in decimal; "$A" is within range
        // and keeps its hex form.
        EXPECT_EQ(Text("SpinEdit3"), U(c.afterLeaving));
    }
}

TEST_F(WindowTest, TypedGroupLengthIsLimitedOrFallsBackToOneCharacter) {
    Open();
    auto* edit = Find<QLineEdit>("Edit1");
    TypeOver(Find<QWidget>("SpinEdit3"), "9999");
    ClickInto(edit);
    EXPECT_EQ(Text("SpinEdit3"), "15");

    TypeOver(Find<QWidget>("SpinEdit3"), "");
    ClickInto(edit);
    EXPECT_EQ(Text("SpinEdit3"), "");
    PressEnter(edit);
    // With the group length empty, Enter still sends a single character, which is the fallback
    // minimum.
    EXPECT_EQ(controller_->SentText().size(), 1u);

    form_->close();
    // Closing the window writes frequency, speed and the fallen-back group length, one per line.
    EXPECT_EQ(ReadFile("Rivek.ini"), "800\r\n100\r\n1\r\n");
}

TEST_F(WindowTest, ArrowKeysAndButtonsStepByOneWithinTheRange) {
    Open();
    auto* field = Find<SpinField>("SpinEdit3");
    struct Case {
        const char* field;
        const char* text;
        Qt::Key key;
        const char* after;
    };
    // "abc" reads as the minimum 1, so Up gives 2, while Down cannot go lower and leaves the text
    // alone. PageUp and PageDown do not step. The ranges are 100–5000, 30–300 and 1–15.
    const Case cases[] = {
        {"SpinEdit3", "8", Qt::Key_Up, "9"},       {"SpinEdit3", "8", Qt::Key_Down, "7"},
        {"SpinEdit3", "15", Qt::Key_Up, "15"},     {"SpinEdit3", "1", Qt::Key_Down, "1"},
        {"SpinEdit3", "abc", Qt::Key_Up, "2"},     {"SpinEdit3", "abc", Qt::Key_Down, "abc"},
        {"SpinEdit3", "8", Qt::Key_PageUp, "8"},   {"SpinEdit3", "8", Qt::Key_PageDown, "8"},
        // A number outside the range steps into it, whichever way.
        {"SpinEdit3", "9999", Qt::Key_Down, "15"}, {"SpinEdit3", "9999", Qt::Key_Up, "15"},
        {"SpinEdit3", "-5", Qt::Key_Down, "1"},    {"SpinEdit3", "0", Qt::Key_Up, "1"},
        {"SpinEdit1", "9999", Qt::Key_Up, "5000"}, {"SpinEdit1", "-5", Qt::Key_Down, "100"},
        {"SpinEdit1", "5001", Qt::Key_Up, "5000"}, {"SpinEdit1", "99", Qt::Key_Down, "100"},
        {"SpinEdit2", "$7FFFFFFF", Qt::Key_Up, "300"}, {"SpinEdit2", "-2147483648", Qt::Key_Down, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text + " key " + std::to_string(c.key));
        auto* spin = Find<SpinField>(c.field);
        ClickInto(spin);
        // The click comes first so the field holds the focus when the key arrives.
        SetRawText(c.field, U(c.text));
        QTest::keyClick(spin, c.key);
        EXPECT_EQ(Text(c.field), U(c.after));
    }

    // The up button in the upper right corner, the down button below it.
    ClickInto(field);
    // Four pixels in from the right edge, at the top and at the bottom.
    const QPoint up(field->width() - 4, 4);
    const QPoint down(field->width() - 4, field->height() - 4);
    SetRawText("SpinEdit3", "8");
    QTest::mouseClick(field, Qt::LeftButton, {}, up);
    EXPECT_EQ(Text("SpinEdit3"), "9");
    QTest::mouseClick(field, Qt::LeftButton, {}, down);
    QTest::mouseClick(field, Qt::LeftButton, {}, down);
    EXPECT_EQ(Text("SpinEdit3"), "7");

    // The buttons step out-of-range text into the range too.
    SetRawText("SpinEdit3", "9999");
    QTest::mouseClick(field, Qt::LeftButton, {}, up);
    EXPECT_EQ(Text("SpinEdit3"), "15");
    SetRawText("SpinEdit3", "-5");
    QTest::mouseClick(field, Qt::LeftButton, {}, down);
    EXPECT_EQ(Text("SpinEdit3"), "1");
}

TEST_F(WindowTest, HeldSpinButtonRepeatsAfter400MsThenEvery100Ms) {
    Open();
    auto* field = Find<SpinField>("SpinEdit1");
    EXPECT_EQ(field->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, field), 400);
    EXPECT_EQ(field->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, field), 100);

    // Held for 1.2 s the field has stepped once at once and then repeated;
    // only a lower bound, as a busy machine delays timers.
    const QPoint up(field->width() - 4, 4);
    QTest::mousePress(field, Qt::LeftButton, {}, up);
    QTest::qWait(1200);
    QTest::mouseRelease(field, Qt::LeftButton, {}, up);
    // The field starts at 800; one step on the press and repeats from 400 ms would give well over
    // three steps in 1.2 s.
    EXPECT_GE(field->Value(), 800 + 3);
    const std::int32_t released = field->Value();
    QTest::qWait(300);
    // No step follows the release.
    EXPECT_EQ(field->Value(), released);
}


}  // namespace
}  // namespace rivek
