/*
 * Builds the test program's one application lazily on the first App() call and hands the same
 * object to later calls until googletest's global tear-down destroys it.
 */
#include "harness.h"

namespace {

class QtEnvironment : public testing::Environment {
public:
  void TearDown() override { app.reset(); }
  std::unique_ptr<HmiApplication> app;
};

QtEnvironment* environment = static_cast<QtEnvironment*>(testing::AddGlobalTestEnvironment(new QtEnvironment));

}  // namespace

HmiApplication& App() {
  if (!environment->app) {
    // Qt reads the platform when the application is constructed, so this comes first; a value
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "engine_tests";
    static char* argv[] = {name, nullptr};
    environment->app = std::make_unique<HmiApplication>(argc, argv);
  }
  return *environment->app;
}
