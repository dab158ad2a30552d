// Tesker.Cfg: 305 lines, cells kept as their bytes, short files read as far as they go.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/tesker/teskerconfig.h"

// The 305 lines are 5 settings plus 50 rows of 6 cells. Element 0 of the grid is not written:
// grid[1] follows the settings directly.
TEST(TeskerConfig, ThreeHundredFiveLinesReadBackToTheSameBytes) {
  OmronGrid grid(TeskerConfigRows + 1);
  grid[1] = {"Lecture Mot (DM)", "100", "4", "MOTS", "1", "pompe \xE9t\xE9"};
  grid[50][5] = "dernier bloc";
  const TeskerSettings settings{"19200", "Com2", "Paire", "2", "8"};
  const std::string text = TeskerConfigText(settings, grid);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 305);
  EXPECT_EQ(text.substr(0, 72), "19200\r\nCom2\r\nPaire\r\n2\r\n8\r\nLecture Mot (DM)\r\n100\r\n4\r\nMOTS\r\n1\r\npompe \xE9t\xE9\r\n");
  TeskerSettings read;
  OmronGrid back;
  ParseTeskerConfig(text, read, back);
  EXPECT_EQ(back[50][5], "dernier bloc");
  EXPECT_EQ(TeskerConfigText(read, back), text);
}

TEST(TeskerConfig, AShortFileLeavesTheRestEmpty) {
  TeskerSettings read;
  // The old "x" cells and the wrong size show that parsing resizes and clears the table. Two lines
  // give only speed and port, so parity and row 1 must come back empty.
  OmronGrid back(3, OmronRow{"x", "x", "x", "x", "x", "x"});
  ParseTeskerConfig("9600\r\nCom1\r\n", read, back);
  EXPECT_EQ(read.speed, "9600");
  EXPECT_EQ(read.parity, "");
  ASSERT_EQ(back.size(), size_t(TeskerConfigRows + 1));
  EXPECT_EQ(back[1][0], "");
}
