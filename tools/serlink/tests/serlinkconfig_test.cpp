// Serlink.Cfg: the written layout, a byte-identical round trip, and short files.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/serlink/serlinkconfig.h"

TEST(SerlinkConfig, WritesSettingsThenSevenLinesPerRowAndReadsThemBackUnchanged) {
  RequestGrid grid(151);
  // \xE9 is one byte of Windows-1252, which must come through the file unconverted.
  grid[1] = {"1", "Lecture Mot", "100", "10", "MOTS", "", "1", "pompe \xE9tage 2"};
  grid[7] = {"7", "Ecriture Bit", " 3 ", "1", "FLAGS[2]", "GO", "12", "\tdeux  blancs  "};
  grid[150] = {"", "", "", "", "", "", "", "row 150 is kept too"};
  std::string text = SerlinkConfigText({"9600", "Com3", "Impaire", "2"}, grid);
  // 4 settings and 150 rows of 7 cells: 4 + 150 * 7 = 1054 lines. Column 0 is not stored.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1054);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 1054);
  EXPECT_EQ(text.rfind("9600\r\nCom3\r\nImpaire\r\n2\r\nLecture Mot\r\n100\r\n10\r\nMOTS\r\n\r\n1\r\n", 0), 0u);
  // 19 characters and the CR LF make 21, so nothing follows row 150's comment.
  EXPECT_EQ(text.substr(text.size() - 21), "row 150 is kept too\r\n");

  SerlinkSettings settings;
  // Has no rows yet: the parser must size it before filling it.
  RequestGrid read;
  ParseSerlinkConfig(text, settings, read);
  EXPECT_EQ(settings.port, "Com3");
  EXPECT_EQ(settings.parity, "Impaire");
  EXPECT_EQ(read[7][2], " 3 ");
  EXPECT_EQ(read[7][7], "\tdeux  blancs  ");
  EXPECT_EQ(SerlinkConfigText(settings, read), text);
}

TEST(SerlinkConfig, AShortFileFillsWhatItHolds) {
  RequestGrid grid(151);
  // Marks a cell that the two-line file does not reach, to show that parsing does not blank it.
  grid[2][4] = "left alone";
  SerlinkSettings settings;
  ParseSerlinkConfig("19200\r\nCom2\r\n", settings, grid);
  EXPECT_EQ(settings.speed, "19200");
  EXPECT_EQ(settings.port, "Com2");
  EXPECT_EQ(settings.parity, "");
  EXPECT_EQ(settings.stop, "");
  EXPECT_EQ(grid[2][4], "left alone");

  // Bare LF ends are accepted too, and the final "5" counts although no line end follows it.
  ParseSerlinkConfig("1\nCom1\nSans\n1\nLecture Bit\n5", settings, grid);
  EXPECT_EQ(grid[1][1], "Lecture Bit");
  EXPECT_EQ(grid[1][2], "5");
  EXPECT_EQ(grid[1][3], "");
}
