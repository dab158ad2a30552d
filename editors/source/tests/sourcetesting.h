#pragma once
// What the source editor tests share: a shown editor in a project folder of the test's own, and
// the colours of the pixels a text stretch is drawn with.
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "editors/source/colmemo.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/prompt.h"

class SourceEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(project.isValid());
    ProjectFolder = project.path().toStdString();
    ClearPromptLog();
    InitKeywordColours();
    editor = std::make_unique<TColMemo>();
    editor->KeywordColours = KeywordColours;
    editor->resize(500, 300);
    editor->show();
  }
  void TearDown() override { editor.reset(); }

  void SetLines(std::initializer_list<const char*> lines) {
    editor->ClearLines();
    for (const char* line : lines) editor->AddLine(QString::fromUtf8(line));
  }

  QTemporaryDir project;
  std::unique_ptr<TColMemo> editor;
};

enum class Ink { None, Black, Navy, Blue, Red, Other };

// The ink of the strongest pixels in a rectangle: the darkest non-white pixels' mean colour, classed.
inline Ink InkIn(const QImage& image, const QRect& area) {
  long r = 0, g = 0, b = 0, n = 0;
  const QRect box = area.intersected(image.rect());
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.lightness() > 150) continue;
      r += c.red();
      g += c.green();
      b += c.blue();
      ++n;
    }
  if (n == 0) return Ink::None;
  r /= n, g /= n, b /= n;
  if (r < 70 && g < 70 && b < 70) return Ink::Black;
  if (r < 70 && g < 70 && b < 190) return Ink::Navy;
  if (r < 90 && g < 90) return Ink::Blue;
  if (g < 90 && b < 90) return Ink::Red;
  return Ink::Other;
}
