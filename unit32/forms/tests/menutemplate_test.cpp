/*
 * Tests menu templates by building an item tree, writing it to bytes and reading these back as a
 * tree or as script lines. No template bytes are spelled out, so the script tests rely on
 * WriteMenuTemplate as well.
 */
#include <gtest/gtest.h>

#include "unit32/forms/menutemplate.h"

namespace {

MenuItem Item(std::u16string caption, uint16_t id) { return {caption, id, 0, false, {}}; }
// The id stays 0, since the layout has no place for a popup's id.
MenuItem Popup(std::u16string caption, std::vector<MenuItem> items) { return {caption, 0, 0, true, items}; }

TEST(MenuTemplate, ScriptOfNestedPopups) {
  std::vector<MenuItem> bar = {
      Popup(u"Fichier", {Item(u"Ouvrir\tCtrl+O", 10), Item(u"", 0),
                         Popup(u"R\u00e9cents", {Item(u"Un", 20), Item(u"Deux", 21)})}),
      Popup(u"Aide", {Item(u"A propos", 38)}),
  };
  std::vector<uint8_t> bytes = WriteMenuTemplate(bar);
  std::vector<std::string> expected = {
      "BIDON",
      "BIDON",
      "POPUP \"Fichier\"",
      "BEGIN",
      "  MENUITEM \"Ouvrir\tCtrl+O\",  10",
      "  MENUITEM SEPARATOR",
      "  POPUP \"R\xE9" "cents\"",
      "  BEGIN",
      "    MENUITEM \"Un\",  20",
      "    MENUITEM \"Deux\",  21",
      "  END",
      "END",
      "POPUP \"Aide\"",
      "BEGIN",
      "  MENUITEM \"A propos\",  38",
      "END",
      "END",
  };
  // The two END lines at the close belong to "Aide" and to the menu bar.
  EXPECT_EQ(MenuTemplateToScript(bytes), expected);
}

// "Direct" stops the conversion, so "Aide" never appears, and the bar's own END is missing too:
// the one END here closes "Fichier".
TEST(MenuTemplate, TopLevelItemWithoutPopupEndsTheScript) {
  std::vector<MenuItem> bar = {Popup(u"Fichier", {Item(u"Quitter", 15)}), Item(u"Direct", 3),
                               Popup(u"Aide", {Item(u"A propos", 38)})};
  std::vector<std::string> script = MenuTemplateToScript(WriteMenuTemplate(bar));
  std::vector<std::string> expected = {"BIDON", "BIDON", "POPUP \"Fichier\"", "BEGIN",
                                       "  MENUITEM \"Quitter\",  15", "END"};
  EXPECT_EQ(script, expected);
}

TEST(MenuTemplate, CaptionCharactersAreLowBytes) {
  std::vector<uint8_t> bytes = WriteMenuTemplate({Popup(u"\u20ACuro", {Item(u"x", 1)})});
  // U+20AC keeps only 0xAC. Index 2 is the first line after the two "BIDON" lines.
  EXPECT_EQ(MenuTemplateToScript(bytes)[2], "POPUP \"\xACuro\"");
}

TEST(MenuTemplate, TemplateRoundTripsAndCutTemplatesFail) {
  std::vector<MenuItem> bar = {Popup(u"A", {Item(u"B", 2), Popup(u"C", {Item(u"D", 4)})})};
  bar[0].items[0].flags = 0x01;  // grayed
  std::vector<uint8_t> bytes = WriteMenuTemplate(bar);
  // Bytes are compared instead of trees; the grayed bit must survive the trip for them to match.
  EXPECT_EQ(WriteMenuTemplate(ReadMenuTemplate(bytes)), bytes);
  // Even the longest prefix lacks half of the last caption's closing zero, so both readers run out
  // of data.
  for (size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_THROW(ReadMenuTemplate(std::span(bytes).first(n)), FormStreamError) << n;
    EXPECT_THROW(MenuTemplateToScript(std::span(bytes).first(n)), FormStreamError) << n;
  }
}

}  // namespace
