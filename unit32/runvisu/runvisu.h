#pragma once
// The run-time API that form code calls: select an object of the current form by name, then act on it;
// show, close and run forms and programs; read the cycle's time bases, input, date and time; batch
// repaints.
#include "unit32/engine/batchrepaint.h"
#include "unit32/engine/datetime.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/runvisu/objectapi.h"
#include "unit32/runvisu/objectinput.h"
#include "unit32/runvisu/objectlists.h"
#include "unit32/runvisu/objecttext.h"
#include "unit32/runvisu/systemapi.h"
