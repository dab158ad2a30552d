// Host Link frames and the reading of answers: the check sequence, padding, and every way an answer
// can fail to be one (short, garbled, wrong check sequence, another unit or command).
#include <gtest/gtest.h>

#include "tools/tesker/hostlinkframe.h"

namespace {

// An answer with its own check sequence.
std::string Answer(const std::string& body) { return body + HostLinkFcs(body) + "*\r"; }

std::u16string Text(const char16_t* t) { return t ? std::u16string(t) : std::u16string(u"(none)"); }

}  // namespace

TEST(HostLinkFrame, UnitPaddedCommandAndCheckSequence) {
  EXPECT_EQ(HostLinkFrame("0", "TS00"), "@00TS0047*\r");
  EXPECT_EQ(HostLinkFrame("5", "TS00").substr(0, 3), "@05");
  EXPECT_EQ(HostLinkFrame("12", "RD01000001"), "@12RD01000001" + HostLinkFcs("@12RD01000001") + "*\r");
  EXPECT_EQ(HostLinkFcs("@"), "40");
  EXPECT_EQ(HostLinkFcs(""), "00");
  for (auto [in, out] : std::initializer_list<std::pair<const char*, const char*>>{
           {"", ""}, {"7", "0007"}, {"123", "0123"}, {"1234", "1234"}, {"12345", "12345"}})
    EXPECT_EQ(PadNumber(in), out) << in;
}

TEST(HostLinkAnswer, ValuesOfReadsAndOutcomesOfEndCodes) {
  const std::string read = HostLinkFrame("01", "RD01000002");
  HostLinkAnswer a = ReadHostLinkAnswer(Answer("@01RD0000120345"), read);
  EXPECT_EQ(Text(a.outcome), u"Commande OK");
  EXPECT_FALSE(a.error);
  ASSERT_TRUE(a.hasValue);
  EXPECT_EQ(a.value, 345) << "the last word";
  EXPECT_FALSE(a.preset);

  a = ReadHostLinkAnswer(Answer("@01RG0010110000"), HostLinkFrame("01", "RG00000004"));
  EXPECT_EQ(a.value, 1101) << "the four flags last first";

  a = ReadHostLinkAnswer(Answer("@01R#000150"), HostLinkFrame("01", "R#TIM 0003"));
  EXPECT_TRUE(a.preset);
  EXPECT_EQ(a.value, 150);

  a = ReadHostLinkAnswer(Answer("@00TS13"), HostLinkFrame("00", "TS00"));
  EXPECT_EQ(Text(a.outcome), u"Erreur FCS");
  EXPECT_TRUE(a.error);
  EXPECT_FALSE(a.hasValue);
  EXPECT_EQ(Text(ReadHostLinkAnswer(Answer("@00TS00"), HostLinkFrame("00", "TS00")).outcome), u"Commande OK");
  EXPECT_EQ(Text(ReadHostLinkAnswer(Answer("@00TS0B"), HostLinkFrame("00", "TS00")).outcome),
            u"Exécution impossible en mode STOP");
  EXPECT_EQ(Text(ReadHostLinkAnswer(Answer("@00TS99"), HostLinkFrame("00", "TS00")).outcome), u"Autres");
  // A test answer is the echo of the text sent, with no end code in it.
  a = ReadHostLinkAnswer(Answer("@03TSHELLO 42"), HostLinkFrame("03", "TSHELLO 42"));
  EXPECT_EQ(Text(a.outcome), u"Commande OK");
  EXPECT_FALSE(a.error);
  a = ReadHostLinkAnswer(Answer("@03TSHELLO 41"), HostLinkFrame("03", "TSHELLO 42"));
  EXPECT_EQ(Text(a.outcome), u"Autres") << "a wrong echo";
  EXPECT_TRUE(a.error);
}

// None of these is "Commande OK" and each counts an error; none reads outside the answer.
TEST(HostLinkAnswer, ShortGarbledAndForeignAnswersAreErrors) {
  const std::string read = HostLinkFrame("01", "RD01000001");
  struct Case {
    std::string answer;
    std::u16string outcome;
  } cases[] = {
      {"\r", BadAnswerText()},
      {"*\r", BadAnswerText()},
      {"@01RD*\r", BadAnswerText()},
      {Answer("@01RD") , BadAnswerText()},                   // no end code
      {Answer("@01RD00"), BadAnswerText()},                  // a read without its word
      {Answer("@01RD0012"), BadAnswerText()},                // a word cut short
      {"@01RD000123FF*\r", BadAnswerText()},                 // wrong check sequence
      {Answer("@01RD000123").replace(0, 1, "#"), BadAnswerText()},
      {Answer("@02RD000123"), u"Autres"},                    // another unit
      {Answer("@01RH000123"), u"Autres"},                    // another command
  };
  for (const Case& c : cases) {
    const HostLinkAnswer got = ReadHostLinkAnswer(c.answer, read);
    EXPECT_EQ(Text(got.outcome), c.outcome) << c.answer;
    EXPECT_TRUE(got.error) << c.answer;
    EXPECT_FALSE(got.hasValue) << c.answer;
  }
  EXPECT_FALSE(ReadHostLinkAnswer(Answer("@01RD000123"), "").hasValue) << "no frame was sent";
}
