// The components' stream data: what Load reads Save writes again, a damaged stream never makes Load
// read past its data, the page control's older layout, and texts cut to their length bytes on Save.
#include "toolgallery.h"
#include "unit32/forms/formstream.h"
#include "tools/shared/mpopup.h"
#include "tools/shared/pagecontrol.h"
#include "tools/shared/sout.h"

namespace {

using Streams = ToolGallery;

std::vector<uint8_t> Saved(Component& component) {
  FormWriter out;
  component.Save(out);
  return out.data();
}

// Loads the bytes followed by a guard byte; the position where Load stopped.
size_t LoadWithGuard(Component& component, std::vector<uint8_t> bytes) {
  bytes.push_back(0xEE);
  FormReader in(bytes);
  component.Load(in);
  return in.position();
}

TEST_F(Streams, SaveThenLoadGivesTheSameBytes) {
  for (const char* name : {"Tree", "Pages", "Menu"}) {
    SCOPED_TRACE(name);
    HmiObject* live = Object(name);
    std::vector<uint8_t> first = Saved(*live->RunObject);
    std::unique_ptr<Component> copy = FindRunClass(live->RunClassName)->Factory();
    EXPECT_EQ(LoadWithGuard(*copy, first), first.size()) << "Load stops at the end of its data";
    EXPECT_EQ(Saved(*copy), first);
  }
}

TEST_F(Streams, DamagedStreamsNeverReadPastTheirData) {
  for (const char* name : {"Tree", "Pages", "Menu"}) {
    HmiObject* live = Object(name);
    std::vector<uint8_t> whole = Saved(*live->RunObject);
    for (size_t size = 0; size < whole.size(); ++size) {
      SCOPED_TRACE(testing::Message() << name << " cut to " << size);
      std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(size));
      std::unique_ptr<Component> copy = FindRunClass(live->RunClassName)->Factory();
      FormReader in(cut);
      EXPECT_THROW(copy->Load(in), FormStreamError);
    }
  }
  // Counts and lengths that announce more than there is.
  const struct {
    const char* className;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"Sout", {3, 0, 3, 'A', '\r', '\n', 1}},               // three nodes, one given
      {"Sout", {1, 0, 200, 'A', 1}},                         // a node longer than the stream
      {"PageControl", {1, 0, 0, 0, 0xFF, 0xFF, 1, 'A'}},     // 65535 captions
      {"PageControl", {1, 2, 0, 1, 'A', 9}},                 // older layout, second caption missing
      {"MPopUp", std::vector<uint8_t>(200, 0)},              // strip name cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    std::unique_ptr<Component> component = FindRunClassEntry(c.className)->Factory();
    FormReader in(c.bytes);
    EXPECT_THROW(component->Load(in), FormStreamError);
  }
}

TEST_F(Streams, OlderPageControlLayoutHasNoTabStyle) {
  PageControl pages;
  std::vector<uint8_t> older{0, 3, 0, 1, 'A', 2, 'B', 'b', 0, 1, 0};
  EXPECT_EQ(LoadWithGuard(pages, older), older.size());
  EXPECT_EQ(pages.Captions, (std::vector<std::u16string>{u"A", u"Bb", u""}));
  EXPECT_EQ(pages.TabStyle, 0);
  EXPECT_EQ(pages.Orientation, 0);
  EXPECT_EQ(pages.MultiLine, 1);
  EXPECT_EQ(pages.ScrollOpposite, 0);
  // Saved in the layout with the tab style.
  EXPECT_EQ(Saved(pages), (std::vector<uint8_t>{0, 0, 0, 0, 3, 0, 1, 'A', 2, 'B', 'b', 0, 1, 0}));
}

TEST_F(Streams, SavesCutTextsToTheirLengthBytes) {
  std::string longText(300, 'x');

  Sout* tree = Run<Sout>("Tree");
  tree->View()->SetLines({"\t\t" + longText, "short"});
  Sout treeCopy;
  std::vector<uint8_t> treeBytes = Saved(*tree);
  ASSERT_EQ(LoadWithGuard(treeCopy, treeBytes), treeBytes.size());
  EXPECT_EQ(treeBytes[2], 255) << "tabs, text and CR LF in 255 bytes";
  EXPECT_EQ(treeBytes.size(), 2 + 256 + 8 + 1u);

  PageControl pages;
  pages.Captions = {std::u16string(300, u'p')};
  std::vector<uint8_t> pageBytes = Saved(pages);
  EXPECT_EQ(pageBytes[6], 255);
  PageControl pagesCopy;
  EXPECT_EQ(LoadWithGuard(pagesCopy, pageBytes), pageBytes.size());
  EXPECT_EQ(pagesCopy.Captions[0].size(), 255u);

  MPopup popup;
  popup.StripName = longText;
  popup.Lines = {longText, "Aide,1"};
  std::vector<uint8_t> popupBytes = Saved(popup);
  EXPECT_EQ(popupBytes[0], 255);
  MPopup popupCopy;
  EXPECT_EQ(LoadWithGuard(popupCopy, popupBytes), popupBytes.size());
  EXPECT_EQ(popupCopy.StripName, longText.substr(0, 255));
  EXPECT_EQ(popupCopy.Lines, (std::vector<std::string>{longText.substr(0, 255), "Aide,1"}));
}

}  // namespace
