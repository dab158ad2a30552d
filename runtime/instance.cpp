/*
 * Finds another run-time by two signs: a shared block that its holder keeps open, and a status
 * text in the link table. The two are independent, and the text is looked up only in a table that
 * is already open.
 */
#include "runtime/instance.h"

#include "pascal/link/linkvars.h"
#include "unit32/link/xkalvln32.h"

namespace {

constexpr const char* InstanceMarkName = "CYCLOR";

}  // namespace

InstanceClaim ClaimRuntimeInstance(platform::SharedBlock& mark) {
  if (!mark.open(InstanceMarkName, 1)) return InstanceClaim::Failed;
  if (mark.created()) return InstanceClaim::Taken;
  // Lets go of the block just opened, so that this process does not count as a holder beside the
  // running one.
  mark.close();
  return InstanceClaim::OtherRuns;
}

bool RuntimeInstanceHeld() { return platform::SharedBlock::held(InstanceMarkName); }

pid_t RuntimeInstanceHolder() { return platform::SharedBlock::holder(InstanceMarkName); }

bool RuntimeAnswering() {
  void* status = nullptr;
  if (!FindLinkVariable("LCYCLOR", status)) return false;
  return LinkText(static_cast<const uint8_t*>(status)) == RemoteRuntimeStatus;
}
