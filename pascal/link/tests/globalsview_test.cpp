// The environment's view of the globals and its part as the shared image's placer: it places them only
// while no run-time holds them, keeping each value whose variable keeps its place, and writes nothing
// into the image while a run-time holds them or does not say whether it does.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "pascal/link/globalsview.h"
#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/tests/unitkit.h"
#include "pascal/machine/sharedimage.h"

namespace {

HandUnit Globals(std::vector<KpuVar> vars) {
  HandUnit g;
  g.name = "MVARGLOB";
  g.library = true;
  g.vars = std::move(vars);
  return g;
}

HandUnit Before() {
  return Globals({Var("COUNT", pt::Integer, 4, "1"), Var("LEVEL", pt::Integer, 4, "2"), Var("PUMP", pt::Boolean, 1, "1")});
}
// LEVEL made a Word, which moves PUMP, and FRESH added.
HandUnit After() {
  return Globals({Var("COUNT", pt::Integer, 4, "1"), Var("LEVEL", pt::Word, 2, "7"), Var("PUMP", pt::Boolean, 1, "1"),
                  Var("FRESH", pt::Integer, 4, "9")});
}

class GlobalsView : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    ASSERT_TRUE(InitRuntimeLink());
    SetLinkText(LCYCLOR, "");
    ClearSharedVars();
  }
  void TearDown() override {
    StopRuntime();
    SetLinkText(LCYCLOR, "");
    UnitTest::TearDown();
  }
  // A stand-in run-time that says whether it holds MVARGLOB.
  void StartRuntime(bool holdsGlobals) {
    SetLinkText(LCYCLOR, RuntimeLoadedStatus);
    runtime_ = std::thread([this, holdsGlobals] {
      while (!stop_) {
        if (LinkInt(LKPUCOMMANDE) == CmdIsProgramLoaded) {
          SetLinkInt(LAUX, holdsGlobals && LinkText(LNOMKPU) == "MVARGLOB" ? 1 : 0);
          SetLinkInt(LKPUCOMMANDE, CmdNone);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  void StopRuntime() {
    stop_ = true;
    if (runtime_.joinable()) runtime_.join();
    stop_ = false;
  }
  static std::string Image() { return std::string(reinterpret_cast<const char*>(SharedImage()), 64); }
  static void Poke(const char* name, int32_t value, size_t size) {
    std::memcpy(FindRunVar(name)->Address, &value, size);
  }

  std::atomic<bool> stop_{false};
  std::thread runtime_;
};

TEST_F(GlobalsView, WithoutARunTimeThisProgramPlacesThemKeepingTheValuesThatKeepTheirPlace) {
  const double first = Write(Before());
  ASSERT_TRUE(LoadGlobalsView()) << LastLoadError;
  EXPECT_EQ(SharedImageLayout(), first);
  EXPECT_EQ(At<int32_t>(FindRunVar("LEVEL")), 2) << "an emptied image takes the initial values";
  Poke("COUNT", 41, 4);
  Poke("LEVEL", 0x01020304, 4);
  Poke("PUMP", 0, 1);

  const double second = Write(After());
  ASSERT_TRUE(LoadGlobalsView()) << LastLoadError;
  EXPECT_EQ(SharedImageLayout(), second);
  EXPECT_EQ(At<int32_t>(FindRunVar("COUNT")), 41) << "kept its place";
  EXPECT_EQ(At<uint16_t>(FindRunVar("LEVEL")), 7) << "another type: its initial value";
  EXPECT_EQ(At<uint8_t>(FindRunVar("PUMP")), 1) << "moved: its initial value";
  EXPECT_EQ(At<int32_t>(FindRunVar("FRESH")), 9);

  // A run-time that holds no globals leaves the placing to this program as well.
  StartRuntime(false);
  Poke("FRESH", 5, 4);
  Write(Before());
  ASSERT_TRUE(LoadGlobalsView()) << LastLoadError;
  EXPECT_EQ(SharedImageLayout(), FindProgram("MVARGLOB")->Stamp);
  EXPECT_EQ(At<int32_t>(FindRunVar("COUNT")), 41);
  EXPECT_EQ(At<int32_t>(FindRunVar("LEVEL")), 2);
}

TEST_F(GlobalsView, WhileARunTimeHoldsThemNoValueIsWritten) {
  const double placed = Write(Before());
  ASSERT_TRUE(LoadGlobalsView()) << LastLoadError;
  Poke("LEVEL", 658, 4);
  const std::string image = Image();

  StartRuntime(true);
  Write(After());
  ASSERT_TRUE(LoadGlobalsView()) << LastLoadError;
  EXPECT_NE(FindRunVar("FRESH"), nullptr) << "the new names are known";
  EXPECT_EQ(Image(), image) << "the run-time's values and layout stay";
  EXPECT_EQ(SharedImageLayout(), placed);

  // A run-time that does not answer may hold them as well.
  StopRuntime();
  Write(Before());
  ASSERT_TRUE(LoadGlobalsView()) << LastLoadError;
  EXPECT_EQ(Image(), image);
  EXPECT_EQ(SharedImageLayout(), placed);
}

}  // namespace
