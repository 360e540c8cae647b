/*
 * Checks how a Label measures text with a real font: single lines, line breaks, wrapping boxes and
 * a font that cannot be loaded. Text sizes are compared between labels or against loose bounds,
 * because glyph widths depend on the installed font. The fixture skips the tests where that font
 * is absent.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "EngineTestSupport.h"
#include "engine/Label.h"
#include "engine/MenuItemLabel.h"

using namespace eng;

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        struct stat st;
        // A skip raised in SetUp keeps the test body from running, so the tests can count on kFont
        // being there.
        if (stat(kFont, &st) != 0) GTEST_SKIP() << "no DejaVuSans font (fonts-dejavu-core)";
    }
};

} // namespace

TEST_F(LabelTest, SizeComesFromTheRealFont) {
    Label* one = Label::create("Hello", kFont, 30);
    Label* two = Label::create("Hello Hello", kFont, 30);
    Label* big = Label::create("Hello", kFont, 60);
    ASSERT_TRUE(one->hasFont());
    Size s1 = one->getContentSize(), s2 = two->getContentSize(), sb = big->getContentSize();
    EXPECT_GT(s1.width, 30);
    // Twice the letters plus a space; the factor 1.8 leaves room for spacing differences.
    EXPECT_GT(s2.width, s1.width * 1.8f);
    EXPECT_EQ(s1.height, s2.height) << "one line is one font height";
    // Doubling the font size doubles the width, give or take the rounding of glyph sizes.
    EXPECT_NEAR(sb.width / s1.width, 2.f, 0.15f);
    Label* lines = Label::create("a\nb", kFont, 30);
    EXPECT_NEAR(lines->getContentSize().height, 2 * s1.height, 2.f);

    // setString re-measures; the empty string has no width.
    one->setString("Hello Hello");
    EXPECT_EQ(one->getContentSize(), s2);
    one->setString("");
    EXPECT_EQ(one->getContentSize().width, 0.f);
    EXPECT_EQ(one->getString(), "");
}

TEST_F(LabelTest, ACarriageReturnBeforeANewLineDrawsNothing) {
    // The game's texts break their lines with "\r\n": the return must not widen the first line
    // (a centred first line would sit off the centre by half its width).
    Label* crlf = Label::create("Hello\r\nHello", kFont, 30);
    Label* lf = Label::create("Hello\nHello", kFont, 30);
    EXPECT_EQ(crlf->getContentSize(), lf->getContentSize());
    EXPECT_EQ(crlf->getString(), "Hello\r\nHello") << "the text itself is kept";
}

TEST_F(LabelTest, ABoxWrapsAndAlignsInsideItsOwnSize) {
    Label* boxed =
        Label::create("word word word word word word", kFont, 20, Size(120, 200), TextAlignment::Right);
    // With both sides given, the box itself is the content size, however little of it the text
    // fills.
    EXPECT_EQ(boxed->getContentSize(), Size(120, 200));
    // Height 0 leaves the height to the text: six words wrapped at 120 must stand taller than two
    // single lines.
    Label* free =
        Label::create("word word word word word word", kFont, 20, Size(120, 0), TextAlignment::Left);
    EXPECT_EQ(free->getContentSize().width, 120.f);
    EXPECT_GT(free->getContentSize().height, Label::create("word", kFont, 20)->getContentSize().height * 2);
}

TEST_F(LabelTest, AMissingFontGivesAnEmptyLabelNotACrash) {
    testing::internal::CaptureStderr();
    Label* l = Label::create("text", "no/such/font.ttf", 30);
    // Ends the capture and discards the text, which keeps expected messages out of the test
    // output.
    testing::internal::GetCapturedStderr();
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->hasFont());
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    MenuItemLabel* item = MenuItemLabel::create(Label::create("Play", kFont, 30), nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_GT(item->getContentSize().width, 0.f);
}
